#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fex {

struct Simulation;

// A run's times and options by the command-line runner's names, as numbers; an option
// left out keeps the simulation's value (the parameter file's, or the window's). The
// command line and the study file read their texts into these; the options dialog
// applies its boxes one at a time with the same checks (engine/run_option_checks.h).
struct RunSettings {
    std::optional<std::int64_t> start{};
    std::optional<std::int64_t> stop{};
    std::optional<double> timeStep{};
    std::optional<double> discreteStep{};
    std::optional<double> outputStep{};
    std::optional<std::int64_t> outputOffset{};
    std::optional<std::int64_t> errorMult{};
    std::optional<std::int64_t> repeatDrivers{};
    std::optional<std::int64_t> resetStates{};
    std::optional<double> steadyState{};  // percent
    std::optional<std::int64_t> checkTime{};
    bool endOnly = false;
    bool holdStates = false;

    bool operator==(const RunSettings&) const = default;
};

// The settings applied to the simulation's model as the options dialog applies them: the
// special run's options switch off the normal run, the steps, the output offset and the
// error multiplier go through their checks and corrections in that order. Returns the
// warnings, in order. An error multiplier beyond the model's whole numbers raises
// EConvertError.
std::vector<std::string> ApplyRunSettings(Simulation& sim, const RunSettings& settings);

// The settings that give a started simulation the times and options of `sim`: the steps,
// offset and multiplier where they differ from the defaults, the special run's options
// only when the normal run is off.
RunSettings RunSettingsOf(const Simulation& sim);

}  // namespace fex

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/objectives.h"
#include "engine/run_settings.h"
#include "study/calibration.h"
#include "study/chain_diagnostics.h"
#include "study/parameter_distribution.h"
#include "study/sample_designs.h"

namespace fex::study {

enum class MethodKind { Ensemble, Morris, Sobol, Calibrate, Mcmc };
enum class OutputMetric { Mean, Final, Sum, Max };

// The [run] table: the batch runner's options by the same names; an option left out
// keeps the value of the parameter file, as it does for the runner.
using RunSettings = fex::RunSettings;

struct ObjectiveSettings {
    ObjectiveKind kind = ObjectiveKind::Wss;
    std::vector<std::string> variables;
    std::vector<double> weights;  // one per variable; empty when the file gives none (all 1)

    bool operator==(const ObjectiveSettings&) const = default;
};

struct OutputSettings {
    std::vector<std::string> variables;
    OutputMetric metric = OutputMetric::Mean;

    bool operator==(const OutputSettings&) const = default;
};

struct MethodSettings {
    MethodKind kind = MethodKind::Ensemble;
    std::size_t samples = 100;
    DesignKind design = DesignKind::LatinHypercube;
    std::uint64_t seed = 1;
    std::size_t trajectories = 10;
    std::size_t levels = 4;
    CalibrationAlgorithm algorithm = CalibrationAlgorithm::Bobyqa;
    std::size_t maxEvaluations = 1000;
    std::size_t starts = 1;
    std::size_t chains = 8;
    // mcmc's stopping rule: every parameter's R-hat at most maxRHat, its bulk ESS at least minEss.
    double maxRHat = kDefaultMaxRHat;
    std::size_t minEss = static_cast<std::size_t>(kDefaultMinEss);

    bool operator==(const MethodSettings&) const = default;
};

// A whole study as its file describes it. Paths are absolute: the reader resolves them
// against the study file's folder and the writer makes them relative to it again.
struct StudySettings {
    std::filesystem::path parameterFile;
    std::filesystem::path driverFile;
    RunSettings run;
    std::vector<ParameterSpec> parameters;
    std::optional<std::filesystem::path> observationFile;
    std::optional<ObjectiveSettings> objective;
    std::optional<OutputSettings> outputs;
    MethodSettings method;

    bool operator==(const StudySettings&) const = default;
};

std::string_view MethodKindName(MethodKind k);
std::string_view OutputMetricName(OutputMetric m);
std::string_view DesignKindName(DesignKind d);

// Whether a parameter is searched on the logarithm of its value by calibrate: those
// given a log-uniform distribution, whose range spans decades.
std::vector<bool> LogScaledParameters(const StudySettings& settings);

}  // namespace fex::study

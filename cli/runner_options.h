#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fex {

// The command line of the batch runner. Numbers stay texts: they are applied later with
// the checks of the window and the options dialog, which take texts.
struct RunnerOptions {
    std::string paramFile;
    std::string driverFile;
    std::string outputFile;
    std::string saveParamFile;
    std::optional<std::string> start;
    std::optional<std::string> stop;
    std::optional<std::string> timeStep;
    std::optional<std::string> discreteStep;
    std::optional<std::string> outputStep;
    std::optional<std::string> outputOffset;
    std::optional<std::string> errorMult;
    std::optional<std::string> repeatDrivers;
    std::optional<std::string> resetStates;
    std::optional<std::string> steadyState;
    std::optional<std::string> checkTime;
    bool endOnly = false;
    bool append = false;
    bool holdStates = false;
    bool quiet = false;
    bool help = false;
};

class RunnerUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name ("--name value" or "--name=value"). Raises
// RunnerUsageError for an unknown option, a missing value or file name, a value that is
// not a number of the option's kind, a negative time, output offset or steady-state
// criterion, a criterion without a check time, or a stop time not above the start time.
RunnerOptions ParseRunnerArguments(const std::vector<std::string>& args);

std::string RunnerUsage(std::string_view program);
std::string RunnerHelp(std::string_view program);

}  // namespace fex

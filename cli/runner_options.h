#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run_settings.h"

namespace fex {

// The command line of the batch runner, its numbers read as the run's settings.
struct RunnerOptions {
    std::string paramFile;
    std::string driverFile;
    std::string outputFile;
    std::string saveParamFile;
    RunSettings run;
    bool append = false;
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

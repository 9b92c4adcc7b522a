#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fex::experiment {

struct ExperimentOptions {
    std::string studyFile;
    std::string resultsFolder;
    unsigned threads = 0;  // 0: one per processor
    bool resume = false;
    bool quiet = false;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "STUDY.toml --results DIR [--threads N] [--resume] [--quiet]", options also as
// "--name=value". Raises UsageError for an unknown option, a missing value, a second study
// file, a thread count that is not a whole number from 1 up, or a missing study file or
// results folder.
ExperimentOptions ParseExperimentArguments(const std::vector<std::string>& args);

std::string ExperimentUsage(std::string_view program);
// The usage, the options, and the keys of the study file.
std::string ExperimentHelp(std::string_view program);

}  // namespace fex::experiment

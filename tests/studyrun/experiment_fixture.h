#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace fex::testing {

struct ExperimentOutcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Studies on the example forest in a scratch folder, run through the program's own
// command-line entry.
class ExperimentFolder {
public:
    ExperimentFolder();

    // The study file `name` with the example's [model] table, the run `run` (the text of
    // a [run] table's keys) and the rest of `body`.
    std::string WriteStudy(const std::string& name, const std::string& body,
                           const std::string& run = "start = 1\nstop = 365\nreset-states = 365\noutput-step = 7\n");

    ExperimentOutcome Run(const std::vector<std::string>& args) const;

    std::string Path(const std::string& name) const { return folder_.File(name); }

private:
    TempFolder folder_;
};

// Every file of `b` has the same bytes in `a` and the other way round, except those
// named in `except`; the first difference otherwise, or an empty text.
std::string FirstDifference(const std::filesystem::path& a, const std::filesystem::path& b,
                            const std::vector<std::string>& except = {"study.json", "member_series.bin"});

// Cuts `file` off in the middle of its line `line` (1-based; the header is line 1).
void CutInLine(const std::string& file, int line);

}  // namespace fex::testing

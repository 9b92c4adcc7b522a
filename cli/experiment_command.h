#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "cli/experiment_options.h"
#include "equations/process_equations.h"
#include "studyrun/study_request.h"

namespace fex::experiment {

inline constexpr int ExitCompleted = 0;
inline constexpr int ExitFailedMembers = 1;
inline constexpr int ExitUsage = 2;

// The request the options make: messages go to `err` after the program's name (warnings
// not when --quiet), the progress line too when `errIsTerminal` and not --quiet.
StudyRequest RequestFromOptions(std::string_view program, const ExperimentOptions& options, BuildVariant variant,
                                std::ostream& err, bool errIsTerminal);

// 0 done, 1 ended with failed members or stopped by an error (or the stop token),
// 2 unusable study or results folder, 128+N stopped by signal N.
int ExitStatusOf(const StudyOutcome& outcome);

// Parses the arguments into `options`. Returns -1 to go on, or the exit status after
// writing --help to `out` or the usage error to `err`.
int ParseExperimentCommandLine(std::string_view program, const std::vector<std::string>& args,
                               ExperimentOptions& options, std::ostream& out, std::ostream& err);

// fexexp on this machine's threads: parses the arguments, runs the study, and returns
// the exit status.
int RunExperimentFromCommandLine(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                                 std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace fex::experiment

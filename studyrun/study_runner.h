#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "studyrun/experiment_options.h"
#include "studyrun/member_runner.h"
#include "studyrun/progress_line.h"
#include "studyrun/study_model.h"
#include "equations/process_equations.h"
#include "study/study_settings.h"

namespace fex::experiment {

inline constexpr int ExitCompleted = 0;
inline constexpr int ExitFailedMembers = 1;
inline constexpr int ExitUsage = 2;
// PrepareStudy's answer when the study is ready to run.
inline constexpr int ReadyToRun = -1;

struct PreparedStudy {
    ExperimentOptions options;
    study::StudySettings settings;
    std::unique_ptr<StudyModel> model;
};

// Parses the command line, reads the study file, the parameter file and the
// observations. Returns ReadyToRun, or the exit status after writing --help to `out` or
// the error to `err` (a bad file names the file, the line and the key).
int PrepareStudy(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                 std::ostream& out, std::ostream& err, PreparedStudy& prepared);

// Runs a prepared study through `runner` and writes its results folder. The progress
// line goes to `err` when `errIsTerminal` and not --quiet; `observer` hears of every
// member as it ends. Returns the exit status.
int RunStudy(std::string_view program, const PreparedStudy& prepared, MemberRunner& runner, std::ostream& err,
             bool errIsTerminal, const ProgressObserver& observer = {});

// Both on this machine's threads.
int RunExperimentFromCommandLine(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                                 std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace fex::experiment

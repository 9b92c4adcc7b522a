/*
 * Takes a study from command-line arguments to a process exit status. RunExperimentFromCommandLine
 * parses the arguments, turns the options into a StudyRequest, gives that to RunStudy and maps the
 * outcome to a status. The request refers to the err stream without owning it, so the stream must
 * outlive the run.
 */
#include "cli/experiment_command.h"

#include <ostream>

#include "interruption/run_interruption.h"
#include "studyrun/study_runner.h"

namespace fex::experiment {

StudyRequest RequestFromOptions(std::string_view program, const ExperimentOptions& options, BuildVariant variant,
                                std::ostream& err, bool errIsTerminal) {
    StudyRequest r;
    r.studyFile = options.studyFile;
    r.resultsFolder = options.resultsFolder;
    r.threads = options.threads;
    r.resume = options.resume;
    r.variant = variant;
    r.program = std::string(program);
    if (errIsTerminal && !options.quiet) r.progressLine = &err;
    // The name and the quiet flag are captured by value, so the callback does not depend on
    // program or options still being there when a message comes. With --quiet, messages that are
    // not warnings are still written.
    r.observer.message = [&err, name = std::string(program), quiet = options.quiet](const StudyMessage& m) {
        if (!(m.warning && quiet)) err << name << ": " << m.text << '\n';
    };
    return r;
}

int ExitStatusOf(const StudyOutcome& outcome) {
    switch (outcome.status) {
        case StudyStatus::Completed: return ExitCompleted;
        case StudyStatus::MembersFailed:
        case StudyStatus::Stopped: return ExitFailedMembers;
        case StudyStatus::Unusable: return ExitUsage;
        case StudyStatus::Interrupted:
            // Signal 0 means that no signal caused the stop. For signal 2 the status is 128 + 2 =
            // 130.
            return outcome.signal != 0 ? InterruptedExitStatus(outcome.signal) : ExitFailedMembers;
    }
    return ExitUsage;
}

int ParseExperimentCommandLine(std::string_view program, const std::vector<std::string>& args,
                               ExperimentOptions& options, std::ostream& out, std::ostream& err) {
    try {
        options = ParseExperimentArguments(args);
    } catch (const UsageError& e) {
        err << program << ": " << e.what() << '\n' << ExperimentUsage(program);
        return ExitUsage;
    }
    if (options.help) {
        out << ExperimentHelp(program);
        return ExitCompleted;
    }
    return -1;
}

int RunExperimentFromCommandLine(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                                 std::ostream& out, std::ostream& err, bool errIsTerminal) {
    ExperimentOptions options;
    // A status of 0 ends here as well, since that is --help already answered; only the negative
    // value leads on to the study.
    if (const int status = ParseExperimentCommandLine(program, args, options, out, err); status >= 0) return status;
    return ExitStatusOf(RunStudy(RequestFromOptions(program, options, variant, err, errIsTerminal)));
}

}  // namespace fex::experiment

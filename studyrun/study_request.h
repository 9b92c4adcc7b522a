#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "equations/process_equations.h"
#include "study/study_settings.h"
#include "studyrun/study_observer.h"

namespace fex::experiment {

// What to run and where: the program's command line and the experiment window both say it
// this way.
struct StudyRequest {
    // The study file; its settings are read from it unless `settings` holds them already.
    // Its name goes into study.json and into the messages.
    std::string studyFile;
    std::optional<study::StudySettings> settings;
    std::string resultsFolder;
    unsigned threads = 0;  // 0: one per processor
    // Carry on the study whose results the folder holds; without it a folder with members
    // on record is refused.
    bool resume = false;
    BuildVariant variant = BuildVariant::Full;
    // The program that runs the study, for study.json.
    std::string program;
    // The terminal the progress line is drawn on; none: no line.
    std::ostream* progressLine = nullptr;
    StudyObserver observer;
    // A request stops the running members after their current step (a window's Cancel).
    std::stop_token stop;
    // The memory the ensemble's quantiles read the members' outputs over time in, a block
    // of output times at a time.
    std::size_t seriesBlockBytes = std::size_t{64} << 20;
};

enum class StudyStatus {
    Completed,      // every member ran
    MembersFailed,  // the study ended with failed members, which the statistics leave out
    Stopped,        // an error ended the study while its members ran
    Unusable,       // the study file, the model's files or the results folder cannot be used
    Interrupted,    // a signal or the stop token; the members that ended are on record
};

struct MemberFailure {
    std::size_t member;  // 0-based
    std::string error;
};

struct StudyOutcome {
    StudyStatus status = StudyStatus::Unusable;
    std::size_t members = 0;     // the members the study asked for
    std::size_t failed = 0;      // of them, those that failed
    std::size_t fromRecord = 0;  // of them, those answered from an earlier run's record
    std::vector<MemberFailure> failures;
    std::vector<StudyMessage> messages;
    int signal = 0;  // for Interrupted by a signal: its number
    std::filesystem::path resultsFolder;
    std::filesystem::path membersFile;
    std::filesystem::path studyJson;
};

}  // namespace fex::experiment

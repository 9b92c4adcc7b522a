#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "equations/process_equations.h"
#include "studyrun/study_request.h"

namespace fex::ui {

// One study run in the background through the study runner's typed entry, as fexexp
// runs it, on a thread of its own that hands the members to the worker threads, so that
// the window that started it only reads its state.
class StudyJob {
public:
    using Failure = experiment::MemberFailure;
    struct State {
        experiment::StudyProgress progress;
        std::vector<Failure> failures;
        bool finished = false;
        bool cancelled = false;
        experiment::StudyStatus status = experiment::StudyStatus::Unusable;
        std::string messages;  // the study's messages, one a line, in the desktop program's name
    };

    // Runs the study file into `resultsFolder` as `fexexp STUDY --results DIR [--threads N]
    // [--resume]` would (threads 0: one per processor).
    StudyJob(std::string studyFile, std::string resultsFolder, unsigned threads, bool resume, BuildVariant variant);
    ~StudyJob();
    StudyJob(const StudyJob&) = delete;
    StudyJob& operator=(const StudyJob&) = delete;

    // The running members stop after their current step; those that ended stay on record.
    void Cancel();
    State Snapshot() const;
    bool Finished() const { return finished_.load(); }

private:
    void Run(std::string studyFile, std::string resultsFolder, unsigned threads, bool resume, BuildVariant variant);

    mutable std::mutex mutex_;
    State state_;
    std::stop_source stop_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace fex::ui

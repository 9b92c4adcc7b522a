#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "studyrun/progress_line.h"
#include "equations/process_equations.h"

namespace fex::ui {

// One study run in the background through the command-line runner's own code, on a
// thread of its own that hands the members to the worker threads, so that the window
// that started it only reads its state.
class StudyJob {
public:
    struct Failure {
        std::size_t member;  // 0-based
        std::string error;
    };
    struct State {
        experiment::StudyProgress progress;
        std::vector<Failure> failures;
        bool finished = false;
        bool cancelled = false;
        int exitStatus = 0;
        std::string messages;  // what the runner wrote to its error stream
    };

    // Runs the study file into `resultsFolder` as `fexexp STUDY --results DIR [--threads N]
    // [--resume]` would.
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

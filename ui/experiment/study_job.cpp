/*
 * Runs one study on its own thread while other threads poll it. The runner's callbacks and the
 * final outcome are written to state_ under mutex_, and Snapshot hands out a copy taken under the
 * same lock. Cancel only requests a stop, so the run goes on until the runner responds; the
 * destructor cancels and then waits for that.
 */
#include "ui/experiment/study_job.h"

#include <utility>

#include "studyrun/study_runner.h"

namespace fex::ui {

StudyJob::StudyJob(std::string studyFile, std::string resultsFolder, unsigned threads, bool resume,
                   BuildVariant variant) {
    thread_ = std::thread(&StudyJob::Run, this, std::move(studyFile), std::move(resultsFolder), threads, resume, variant);
}

StudyJob::~StudyJob() {
    Cancel();
    if (thread_.joinable()) thread_.join();
}

void StudyJob::Cancel() {
    stop_.request_stop();
    std::lock_guard lock(mutex_);
    // A cancel that arrives after the end leaves the finished state as it was.
    if (!state_.finished) state_.cancelled = true;
}

StudyJob::State StudyJob::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void StudyJob::Run(std::string studyFile, std::string resultsFolder, unsigned threads, bool resume,
                   BuildVariant variant) {
    experiment::StudyRequest request;
    request.studyFile = std::move(studyFile);
    request.resultsFolder = std::move(resultsFolder);
    request.threads = threads;
    request.resume = resume;
    request.variant = variant;
    request.program = "fexmodel";
    request.stop = stop_.get_token();
    request.observer.progress = [this](const experiment::StudyProgress& p) {
        std::lock_guard lock(mutex_);
        state_.progress = p;
    };
    request.observer.memberFailed = [this](std::size_t member, const std::string& error) {
        std::lock_guard lock(mutex_);
        state_.failures.push_back({member, error});
    };
    // Called without holding mutex_, since the callbacks above lock it themselves.
    const experiment::StudyOutcome outcome = experiment::RunStudy(request);
    std::string messages = experiment::MessageLines(outcome, request.program);
    {
        std::lock_guard lock(mutex_);
        state_.finished = true;
        state_.status = outcome.status;
        state_.messages = std::move(messages);
    }
    // Set last, so whoever sees it true finds the status and messages already in Snapshot.
    finished_.store(true);
}

}  // namespace fex::ui

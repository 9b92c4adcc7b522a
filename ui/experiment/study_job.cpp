#include "ui/experiment/study_job.h"

#include <sstream>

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
    if (!state_.finished) state_.cancelled = true;
}

StudyJob::State StudyJob::Snapshot() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void StudyJob::Run(std::string studyFile, std::string resultsFolder, unsigned threads, bool resume,
                   BuildVariant variant) {
    static constexpr std::string_view Program = "fexmodel";
    std::vector<std::string> args{std::move(studyFile), "--results", std::move(resultsFolder)};
    if (threads != 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
    if (resume) args.emplace_back("--resume");
    std::ostringstream out;
    std::ostringstream err;
    int status = 0;
    try {
        experiment::PreparedStudy prepared;
        status = experiment::PrepareStudy(Program, args, variant, out, err, prepared);
        if (status == experiment::ReadyToRun) {
            experiment::ProgressObserver observer;
            observer.progress = [this](const experiment::StudyProgress& p) {
                std::lock_guard lock(mutex_);
                state_.progress = p;
            };
            observer.memberFailed = [this](std::size_t member, const std::string& error) {
                std::lock_guard lock(mutex_);
                state_.failures.push_back({member, error});
            };
            experiment::LocalMemberRunner runner(*prepared.model, prepared.options.threads, stop_.get_token());
            status = experiment::RunStudy(Program, prepared, runner, err, false, observer);
        }
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        status = experiment::ExitUsage;
    }
    {
        std::lock_guard lock(mutex_);
        state_.finished = true;
        state_.exitStatus = status;
        state_.messages = err.str();
    }
    finished_.store(true);
}

}  // namespace fex::ui

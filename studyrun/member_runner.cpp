#include "studyrun/member_runner.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/ensemble.h"
#include "interruption/run_interruption.h"

namespace fex::experiment {

void LocalMemberRunner::Run(const study::PointSet& points, const MemberEnded& ended) {
    std::vector<EnsembleMember> members;
    members.reserve(points.size());
    for (const auto& p : points) members.push_back(model_.MemberFor(p));

    std::stop_source stop;
    EnsembleOptions options;
    options.threads = threads_;
    options.stop = stop.get_token();
    options.memberEnded = [&](std::size_t k, fex::MemberResult& result) {
        if (result.status == MemberStatus::Cancelled) return;
        MemberOutputs outputs = model_.OutputsOf(result);
        result.table = MemoryTable();
        ended(k, std::move(outputs));
    };
    // The signal handlers only set a flag; the members poll the stop token.
    std::jthread watcher([&stop, this](std::stop_token own) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        while (!own.stop_requested()) {
            if (PendingInterruption() != 0 || cancel_.stop_requested()) {
                stop.request_stop();
                return;
            }
            wake.wait_for(lock, own, std::chrono::milliseconds(50), [] { return false; });
        }
    });
    RunEnsemble(model_.Base(), model_.Variant(), model_.Layout(), members, model_.Columns(), options);
    watcher.request_stop();
    watcher.join();
    if (stop.stop_requested()) interrupted_ = true;
}

std::string LocalMemberRunner::Description() const {
    const unsigned n = threads_ != 0 ? threads_ : std::max(1u, std::thread::hardware_concurrency());
    return std::to_string(n) + (n == 1 ? " thread" : " threads");
}

MemberOutputs RunOneMember(const StudyModel& model, const std::vector<double>& parameters) {
    EnsembleOptions options;
    options.threads = 1;
    const std::vector<EnsembleMember> members{model.MemberFor(parameters)};
    auto results = RunEnsemble(model.Base(), model.Variant(), model.Layout(), members, model.Columns(), options);
    return model.OutputsOf(results.front());
}

}  // namespace fex::experiment

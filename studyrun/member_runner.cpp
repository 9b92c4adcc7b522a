/*
 * Runs a batch of members through RunEnsemble and hands on each one's outputs as it ends. A single
 * stop source ends the batch early, whether the watcher thread saw an interruption or the callback
 * raised. Run joins the watcher before it decides between raising the failure and marking the run
 * as interrupted.
 */
#include "studyrun/member_runner.h"

#include <chrono>
#include <condition_variable>
#include <exception>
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
    // Members keep the order of `points`, so a place in the batch is also a place in `points`.
    for (const auto& p : points) members.push_back(model_.MemberFor(p));

    std::stop_source stop;
    EnsembleOptions options;
    options.threads = threads_;
    options.stop = stop.get_token();
    // What `ended` raises (a record that cannot be written) must not leave a member's
    // thread: it stops the batch, and is raised here once the running members have ended.
    std::exception_ptr failure;
    options.memberEnded = [&](std::size_t k, fex::MemberResult& result) {
        // A cancelled member is not reported, so the caller can tell that it did not end. After a
        // failure the members still running are dropped as well.
        if (result.status == MemberStatus::Cancelled || failure) return;
        try {
            MemberOutputs outputs = model_.OutputsOf(result);
            // The outputs have been taken, so the table is emptied now; otherwise the tables of
            // finished members would pile up until the batch ends.
            result.table = MemoryTable();
            ended(k, std::move(outputs));
        } catch (...) {
            failure = std::current_exception();
            stop.request_stop();
        }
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
            // The predicate is always false, so the wait lasts 50 ms unless `own` is asked to
            // stop. That request wakes it at once, and the join below need not sit out the
            // interval.
            wake.wait_for(lock, own, std::chrono::milliseconds(50), [] { return false; });
        }
    });
    RunEnsemble(model_.Base(), model_.Variant(), model_.Layout(), members, model_.Columns(), options);
    watcher.request_stop();
    watcher.join();
    // This comes before the interruption test because a failure also requests the stop; it must
    // surface as its own exception and not count as an interruption.
    if (failure) std::rethrow_exception(failure);
    // The flag is not cleared by a later batch: once interrupted, the runner stays so.
    if (stop.stop_requested()) interrupted_ = true;
}

std::string LocalMemberRunner::Description() const {
    // hardware_concurrency may answer 0 when the count is unknown, hence the minimum of 1.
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

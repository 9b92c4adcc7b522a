#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "studyrun/study_model.h"
#include "study/member_function.h"

namespace fex::experiment {

// Called as each member of a batch ends, one call at a time, with its place in the batch.
// When it raises, the runner starts no more members and raises the same once the running
// ones have ended (their outputs are not handed on).
using MemberEnded = std::function<void(std::size_t index, MemberOutputs&& outputs)>;

// Runs batches of members: on the threads of this machine, or on the ranks of an MPI job.
// The outputs of a member do not depend on where or when it ran.
class MemberRunner {
public:
    virtual ~MemberRunner() = default;
    // Returns when every member has ended, or early when the run was interrupted (the
    // members not reported then did not end).
    virtual void Run(const study::PointSet& points, const MemberEnded& ended) = 0;
    virtual bool Interrupted() const = 0;
    // Why the runner stopped the batch when it was not told to (a rank of an MPI job that
    // left), for the study's message; empty when it was a signal or a request.
    virtual std::string StopReason() const { return {}; }
    // Where the members run, for study.json: "4 threads", "3 MPI ranks".
    virtual std::string Description() const = 0;
};

// On this machine's threads through RunEnsemble. A signal (the interruption handlers of
// the command-line programs) or a request on `stop` (a window's Cancel) stops the batch
// after the running members' current step.
class LocalMemberRunner final : public MemberRunner {
public:
    LocalMemberRunner(const StudyModel& model, unsigned threads, std::stop_token stop = {})
        : model_(model), threads_(threads), cancel_(std::move(stop)) {}
    void Run(const study::PointSet& points, const MemberEnded& ended) override;
    bool Interrupted() const override { return interrupted_; }
    std::string Description() const override;

private:
    const StudyModel& model_;
    unsigned threads_;
    std::stop_token cancel_;
    bool interrupted_ = false;
};

// One member on the calling thread, as the MPI workers run theirs.
MemberOutputs RunOneMember(const StudyModel& model, const std::vector<double>& parameters);

}  // namespace fex::experiment

#pragma once

#include <deque>
#include <string>
#include <vector>

#include "studyrun/member_runner.h"
#include "studyrun/study_model.h"

namespace fex::experiment {

// The members of a study spread over the ranks of an MPI job. Rank 0 runs the study and
// keeps every worker rank two members ahead, so that a worker starts its next member as
// soon as it has sent the last one back and rank 0 may sleep while it waits; the workers
// run one member at a time and send its outputs back whole. The outputs are those of a
// local run: the same program computes them from the same values.
//
// A worker that leaves (a signal, a failure of its own) says so before it goes; rank 0
// then hands out no more members, lets the other workers end the ones they are running,
// and stops the batch with StopReason() saying which rank left and why: the members that
// ended are on record and --resume carries the study on. A member's outputs that cannot
// be put on record (a full disk) end the batch the same way and raise the failure once
// every worker has stopped, so that every rank can leave.
class MpiMemberRunner final : public MemberRunner {
public:
    explicit MpiMemberRunner(int ranks);
    ~MpiMemberRunner() override;
    void Run(const study::PointSet& points, const MemberEnded& ended) override;
    bool Interrupted() const override { return interrupted_; }
    std::string StopReason() const override { return stopReason_; }
    std::string Description() const override;

private:
    void StopWorkers();

    int ranks_;
    bool interrupted_ = false;
    std::string stopReason_;
    std::vector<bool> gone_;      // by rank: the worker has left
    std::vector<bool> stopSent_;  // by rank: the worker was told to stop
};

// A worker rank: runs the members rank 0 sends until it is told to stop, or until a
// signal (after the member it runs) or a failure of its own, which it tells rank 0.
void ServeMembers(const StudyModel& model);

}  // namespace fex::experiment

#pragma once

#include <string>

#include "studyrun/member_runner.h"
#include "studyrun/study_model.h"

namespace fex::experiment {

// The members of a study spread over the ranks of an MPI job. Rank 0 runs the study and
// hands each member to the first worker rank that is free; the workers run one member at
// a time and send its outputs back whole. The outputs are those of a local run: the
// same program computes them from the same values.
class MpiMemberRunner final : public MemberRunner {
public:
    explicit MpiMemberRunner(int ranks);
    ~MpiMemberRunner() override;
    void Run(const study::PointSet& points, const MemberEnded& ended) override;
    bool Interrupted() const override { return interrupted_; }
    std::string Description() const override;

private:
    int ranks_;
    bool interrupted_ = false;
};

// A worker rank: runs the members rank 0 sends until it is told to stop.
void ServeMembers(const StudyModel& model);

}  // namespace fex::experiment

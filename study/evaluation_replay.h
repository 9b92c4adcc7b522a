#pragma once

#include <cstddef>
#include <vector>

#include "model/exceptions.h"
#include "study/member_function.h"

namespace fex::study {

// The trace of an earlier run no longer matches the points the method asks for: a
// different seed, settings or program.
class EReplayMismatch : public Exception {
public:
    using Exception::Exception;
};

struct RecordedEvaluation {
    std::vector<double> parameters;
    MemberResult result;
};

// Carries on an interrupted calibration or posterior sampling. The methods ask for the
// same points in the same order when given the same seed and the same answers, so the
// recorded evaluations answer the first calls; the rest go to the model. Pass it to a
// method through std::ref: it counts the calls.
class EvaluationReplay {
public:
    EvaluationReplay(std::vector<RecordedEvaluation> record, MemberFunction model)
        : record_(std::move(record)), model_(std::move(model)) {}

    MemberResult operator()(const std::vector<double>& parameters);

    std::size_t Replayed() const { return replayed_; }
    std::size_t Evaluated() const { return evaluated_; }

private:
    std::vector<RecordedEvaluation> record_;
    MemberFunction model_;
    std::size_t replayed_ = 0;
    std::size_t evaluated_ = 0;
};

}  // namespace fex::study

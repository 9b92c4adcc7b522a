#include "study/evaluation_replay.h"

#include <string>

namespace fex::study {

MemberResult EvaluationReplay::operator()(const std::vector<double>& parameters) {
    if (replayed_ < record_.size()) {
        const RecordedEvaluation& r = record_[replayed_];
        // Bit for bit: the trace keeps the values exactly, and any difference means the
        // run has left the recorded path.
        if (r.parameters != parameters) {
            throw EReplayMismatch("evaluation " + std::to_string(replayed_ + 1) +
                                  " of the trace was made with other parameter values than the resumed run asks for");
        }
        ++replayed_;
        return r.result;
    }
    ++evaluated_;
    return model_(parameters);
}

}  // namespace fex::study

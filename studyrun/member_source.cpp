/*
 * Answers a batch of parameter points with their outputs, from the journal where a member is on
 * record and from the runner otherwise. Members are numbered by position, and `next_` carries the
 * count from one call to the next, so a resumed study must ask for the same points in the same
 * order. The runner's callback journals each new member as it ends.
 */
#include "studyrun/member_source.h"

#include <algorithm>
#include <string>


namespace fex::experiment {

std::vector<MemberOutputs> MemberSource::Evaluate(const study::PointSet& points, SeriesKept kept) {
    std::vector<MemberOutputs> results(points.size());
    study::PointSet toRun;
    std::vector<std::size_t> places;
    const auto& record = journal_.Recorded();
    const std::size_t first = next_;
    std::size_t done = first;
    // The total is at least what has been asked for so far, so progress cannot show more members
    // done than there are.
    const auto total = [&] { return std::max(total_, first + points.size()); };
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto found = record.find(first + i);
        if (found == record.end()) {
            toRun.push_back(points[i]);
            // `places` leads from the runner's index back to the point. If points 0 and 2 of 4 are
            // on record, it holds 1 and 3; with `first` at 10, k = 1 is point 3, member 13 counted
            // from 0.
            places.push_back(i);
            continue;
        }
        // The values are compared exactly, without a tolerance, so replay depends on the record
        // giving back the doubles that were written.
        if (found->second.parameters != points[i]) {
            throw EReplayMismatch("member " + std::to_string(first + i + 1) +
                                         " on record was run with other parameter values than the study asks for now: "
                                         "the results folder holds another study, or one made by another version");
        }
        results[i] = found->second.outputs;
        if (kept == SeriesKept::InMemory && !results[i].Failed()) journal_.LoadSeries(first + i, results[i]);
        ++replayed_;
        if (results[i].Failed()) {
            ++failed_;
            progress_.MemberFailed(first + i, results[i].error);
        }
        progress_.Update(++done, total(), failed_, false);
    }
    if (!toRun.empty()) {
        std::vector<bool> ended(toRun.size(), false);
        runner_.Run(toRun, [&](std::size_t k, MemberOutputs&& outputs) {
            const std::size_t i = places[k];
            // Written before the outputs over time are released below, since the journal needs
            // them. If this raises, the runner stops the batch and raises the same from Run.
            journal_.Write(first + i, points[i], outputs);
            if (outputs.Failed()) {
                ++failed_;
                progress_.MemberFailed(first + i, outputs.error);
            }
            if (kept == SeriesKept::OnFile) {
                // Assigning {} would keep the capacity.
                std::vector<double>().swap(outputs.times);
                std::vector<double>().swap(outputs.series);
            }
            results[i] = std::move(outputs);
            ended[k] = true;
            ++ranNow_;
            progress_.Update(++done, total(), failed_, true);
        });
        // `ended` also catches a batch that came back with members missing although the runner
        // reports no interruption. The results are dropped here, but finished members are in the
        // journal and are replayed on resuming.
        if (runner_.Interrupted() || std::find(ended.begin(), ended.end(), false) != ended.end()) {
            throw StudyInterrupted("interrupted");
        }
    }
    // Moved on only once the whole batch has its results; an exception above leaves the numbering
    // where it was.
    next_ = first + points.size();
    return results;
}

}  // namespace fex::experiment

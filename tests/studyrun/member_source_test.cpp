/*
 * Checks that a calibration or sampling resumed from its member record ends exactly as an
 * uninterrupted one. RecordedRun joins a FunctionRunner, a journal and a MemberSource; the method
 * under test asks the source for points, which answers from the record while it lasts and then
 * from the runner. KeepMembers fakes an interruption by copying only the beginning of a finished
 * record. Replay depends on the method asking for the same points in the same order, so both runs
 * share one settings object, seed included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "study/calibration.h"
#include "study/dream_zs.h"
#include "studyrun/member_journal.h"
#include "studyrun/member_source.h"
#include "studyrun/progress_line.h"
#include "tests/study/test_functions.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using experiment::MemberOutputs;

// Members answered by a test function on the calling thread: the first value is the
// objective, the rest the metrics.
class FunctionRunner final : public experiment::MemberRunner {
public:
    explicit FunctionRunner(MemberFunction f) : f_(std::move(f)) {}
    // Calls `ended` once for each point, in order and before returning, with the index into this
    // batch and not a running member number.
    void Run(const PointSet& points, const experiment::MemberEnded& ended) override {
        for (std::size_t k = 0; k < points.size(); ++k) {
            const MemberResult r = f_(points[k]);
            MemberOutputs o;
            // A failed member may have no values, so the objective becomes NaN and the metrics
            // stay empty; taking begin() + 1 of an empty vector would be invalid.
            o.objective = r.values.empty() ? std::numeric_limits<double>::quiet_NaN() : r.values.front();
            if (!r.values.empty()) o.metrics.assign(r.values.begin() + 1, r.values.end());
            o.error = r.error;
            ++ran;
            ended(k, std::move(o));
        }
    }
    bool Interrupted() const override { return false; }
    std::string Description() const override { return "1 thread"; }

    // Counts points that reached the model, so tests can tell a replayed member from a computed
    // one.
    std::size_t ran = 0;

private:
    MemberFunction f_;
};

// Undoes the split made in FunctionRunner::Run: the objective goes back in front of the metrics,
// and a failure keeps its error text, so replayed and computed members reach the method in the
// same form.
MemberResult AsResult(const MemberOutputs& o) {
    if (o.Failed()) return MemberResult::Failure(o.error);
    std::vector<double> values{o.objective};
    values.insert(values.end(), o.metrics.begin(), o.metrics.end());
    return {values, {}};
}

// One run of a method over the record in `folder`: resumed, it carries on what is there.
struct RecordedRun {
    // The initialisers follow the order in which the members are declared. `source` has to stay
    // last, since it is built from the other three. The journal is started before any point can be
    // evaluated.
    RecordedRun(const fs::path& folder, MemberFunction f, std::vector<std::string> metrics, bool resume)
        : runner(std::move(f)), journal(folder, {"x0", "x1"}, std::move(metrics), false), progress(nullptr),
          source(runner, journal, progress) {
        journal.Start(resume);
    }
    // Tests that read members.csv afterwards keep the run in a block of its own, so that Finish
    // has been called by then.
    ~RecordedRun() { journal.Finish(); }

    // The returned function holds `this`, so it must not outlive the run. Each call is a batch of
    // one point, whose single output is taken with front().
    MemberFunction One() {
        return [this](const std::vector<double>& x) { return AsResult(source.Evaluate({x}).front()); };
    }
    study::BatchFunction Batch() {
        return [this](const PointSet& points) {
            std::vector<MemberResult> results;
            for (const MemberOutputs& o : source.Evaluate(points)) results.push_back(AsResult(o));
            return results;
        };
    }

    FunctionRunner runner;
    experiment::MemberJournal journal;
    experiment::ProgressLine progress;
    experiment::MemberSource source;
};

// Keeps the header and the first `members` lines of a finished record.
void KeepMembers(const fs::path& from, const fs::path& to, std::size_t members) {
    const std::string text = ReadText((from / "members.csv").string());
    std::size_t end = 0;
    for (std::size_t line = 0; line <= members; ++line) end = text.find('\n', end) + 1;
    fs::create_directories(to);
    WriteText((to / "members.csv").string(), text.substr(0, end));
}

TEST(MemberSource, ACalibrationCarriedOnFromItsRecordAsksOnlyForTheRestAndEndsTheSame) {
    TempFolder folder;
    for (study::CalibrationAlgorithm a :
         {study::CalibrationAlgorithm::Crs2, study::CalibrationAlgorithm::Isres, study::CalibrationAlgorithm::NelderMead}) {
        const std::string name = std::to_string(static_cast<int>(a));
        SCOPED_TRACE(name);
        study::CalibrationSettings s;
        s.algorithm = a;
        s.lower = {-2, -2};
        s.upper = {2, 2};
        s.maxEvaluations = 600;
        s.starts = 2;
        s.seed = 17;
        const fs::path whole = folder.File(name + "_whole"), cut = folder.File(name + "_cut");
        study::CalibrationResult first;
        {
            RecordedRun run(whole, TwoWells, {}, false);
            first = study::Calibrate(run.One(), s);
        }
        // Interrupted half way: the resumed run asks the model only for the rest.
        const std::size_t half = first.trace.size() / 2;
        // Makes sure the cut leaves a substantial part to replay, so the counts below cannot pass
        // on a nearly empty record.
        ASSERT_GT(half, 50u);
        KeepMembers(whole, cut, half);
        {
            RecordedRun run(cut, TwoWells, {}, true);
            const study::CalibrationResult resumed = study::Calibrate(run.One(), s);
            // Replayed and computed members have to add up to the whole trace: with 600
            // evaluations, 300 would come from the record and 300 from the model.
            EXPECT_EQ(run.source.Replayed(), half);
            EXPECT_EQ(run.runner.ran, first.trace.size() - half);
            EXPECT_EQ(resumed.best, first.best);
            EXPECT_EQ(resumed.bestObjective, first.bestObjective);
        }
        // Equal text shows that replayed members were not written a second time and that new ones
        // continue the record just as the first run wrote them.
        EXPECT_EQ(ReadText((cut / "members.csv").string()), ReadText((whole / "members.csv").string()));
    }
}

TEST(MemberSource, ASamplingCarriedOnFromItsRecordEndsTheSame) {
    TempFolder folder;
    study::DreamSettings s;
    s.lower = {-10.0, -20.0};
    s.upper = {10.0, 20.0};
    s.chains = 8;
    s.maxEvaluations = 4000;
    s.seed = 11;
    const fs::path whole = folder.File("whole"), cut = folder.File("cut");
    study::DreamResult first;
    {
        RecordedRun run(whole, Gaussian, {"carried"}, false);
        first = study::RunDreamZs(run.Batch(), s);
    }
    // With a trace of 4000 this gives 2003, or 250 * 8 + 3. A batch of eight points would then be
    // split, three answered by the record and five by the model.
    const std::size_t kept = first.trace.size() / 2 + 3;  // not on a generation boundary
    KeepMembers(whole, cut, kept);
    RecordedRun run(cut, Gaussian, {"carried"}, true);
    const study::DreamResult resumed = study::RunDreamZs(run.Batch(), s);
    EXPECT_EQ(run.source.Replayed(), kept);
    EXPECT_EQ(run.runner.ran, first.trace.size() - kept);
    ASSERT_EQ(resumed.samples.size(), first.samples.size());
    // Each step of a chain builds on earlier ones, so a difference anywhere after the cut would
    // tend to show in the last sample. The comparisons are exact.
    EXPECT_EQ(resumed.samples.back().parameters, first.samples.back().parameters);
    EXPECT_EQ(resumed.posterior[1].quantiles, first.posterior[1].quantiles);
    EXPECT_EQ(resumed.diagnostics, first.diagnostics);
}

TEST(MemberSource, ARecordOfOtherPointsStopsTheRun) {
    TempFolder folder;
    const fs::path foreign = folder.File("foreign");
    {
        RecordedRun run(foreign, TwoWells, {}, false);
        // The point lies inside the bounds set below, so the refusal comes from its not being the
        // one the method asks for, not from its range.
        run.source.Evaluate({{0.1, 0.1}});
    }
    study::CalibrationSettings s;
    s.algorithm = study::CalibrationAlgorithm::Bobyqa;
    s.lower = {-2, -2};
    s.upper = {2, 2};
    RecordedRun run(foreign, TwoWells, {}, true);
    EXPECT_THROW(study::Calibrate(run.One(), s), experiment::EReplayMismatch);
    // The mismatch has to be noticed before the model is run for anything.
    EXPECT_EQ(run.runner.ran, 0u);
}

}  // namespace
}  // namespace fex::testing

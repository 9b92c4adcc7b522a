/*
 * Runs Calibrate on small analytic objectives whose minima are known and checks the result it
 * returns. The tests share no state: each fills a CalibrationSettings, passes it with a function
 * that returns a MemberResult, then reads the best point, the record of each start and the trace
 * of evaluations. Together they cover accuracy by algorithm, several starts, failed and non-finite
 * evaluations, log scaling, repeatability by seed and an exception thrown by the objective.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/exceptions.h"
#include "study/calibration.h"
#include "tests/study/test_functions.h"

namespace fex::study {
namespace {

using testing::TwoWells;

// The objective is the first value and the empty second member marks success. The curved valley
// has its minimum 0 at (1, 1); at the start (-1.2, 1) used below the value is 100 x 0.44^2 + 2.2^2
// = 24.2.
MemberResult Rosenbrock(const std::vector<double>& x) {
    return {{100.0 * std::pow(x[1] - x[0] * x[0], 2) + std::pow(1.0 - x[0], 2)}, {}};
}

TEST(Calibration, LocalAndGlobalMethodsFindKnownMinima) {
    struct Case {
        CalibrationAlgorithm algorithm;
        MemberResult (*f)(const std::vector<double>&);
        std::vector<double> lower, upper, start, minimum;
        // Becomes maxEvaluations and so caps the trace; the tolerance below is absolute, for each
        // coordinate.
        std::size_t budget;
        double tolerance;
    };
    // The two global methods start at (1, 1), on the side of the shallower well, so they pass only
    // by crossing to the one at x[0] = -1.0355787. In the last case x[0] stops at 0.5, and the
    // squared first term vanishes at x[1] = 0.5^2 = 0.25.
    const Case cases[] = {
        {CalibrationAlgorithm::NelderMead, Rosenbrock, {-2, -2}, {2, 2}, {-1.2, 1.0}, {1, 1}, 2000, 1e-4},
        {CalibrationAlgorithm::Bobyqa, Rosenbrock, {-2, -2}, {2, 2}, {-1.2, 1.0}, {1, 1}, 2000, 1e-4},
        {CalibrationAlgorithm::Crs2, TwoWells, {-2, -2}, {2, 2}, {1.0, 1.0}, {-1.0355787, 0.5}, 5000, 2e-3},
        {CalibrationAlgorithm::Isres, TwoWells, {-2, -2}, {2, 2}, {1.0, 1.0}, {-1.0355787, 0.5}, 20000, 2e-2},
        // A bound that excludes the free minimum: the answer sits on it.
        {CalibrationAlgorithm::Bobyqa, Rosenbrock, {-2, -2}, {0.5, 2}, {-1.2, 1.0}, {0.5, 0.25}, 2000, 1e-4},
    };
    for (const Case& c : cases) {
        CalibrationSettings s;
        s.algorithm = c.algorithm;
        s.lower = c.lower;
        s.upper = c.upper;
        s.start = c.start;
        s.maxEvaluations = c.budget;
        const CalibrationResult r = Calibrate(c.f, s);
        const std::string name(CalibrationAlgorithmName(c.algorithm));
        ASSERT_EQ(r.best.size(), 2u) << name;
        EXPECT_NEAR(r.best[0], c.minimum[0], c.tolerance) << name << " " << r.starts[0].outcome;
        EXPECT_NEAR(r.best[1], c.minimum[1], c.tolerance) << name;
        EXPECT_LE(r.trace.size(), c.budget) << name;
        // With a single start its own count must account for the whole trace.
        EXPECT_EQ(r.trace.size(), r.starts[0].evaluations) << name;
        // Compared exactly: the objective is deterministic, so any difference means that the best
        // point and the best value do not belong together.
        EXPECT_EQ(r.bestObjective, c.f(r.best).values[0]) << name;
    }
}

TEST(Calibration, MultiStartEscapesTheLocalWellAndFailuresAreTraced) {
    CalibrationSettings s;
    s.algorithm = CalibrationAlgorithm::NelderMead;
    s.lower = {-2, -2};
    s.upper = {2, 2};
    s.start = {1.5, 0.0};
    s.maxEvaluations = 800;
    // A strip at the upper edge of the box fails by returning a Failure, not by throwing, so the
    // search has to go on around it.
    const MemberFunction failing = [](const std::vector<double>& x) {
        if (x[0] > 1.8) return MemberResult::Failure("no run above 1.8");
        return TwoWells(x);
    };
    // One local search from x[0] = 1.5 settles in the nearer well at about 0.96, which shows that
    // the deeper one is not found without more starts.
    const CalibrationResult single = Calibrate(failing, s);
    EXPECT_NEAR(single.best[0], 0.96, 0.02);

    // The budget of 800 is left as it was and covers all four starts together, as the check on the
    // trace size below requires.
    s.starts = 4;
    s.seed = 3;
    const CalibrationResult multi = Calibrate(failing, s);
    ASSERT_EQ(multi.starts.size(), 4u);
    EXPECT_NEAR(multi.best[0], -1.0355787, 1e-3);
    EXPECT_LE(multi.trace.size(), 800u);
    EXPECT_LT(multi.bestObjective, -0.3);
    // Without this flag the checks on failures would pass unnoticed if no evaluation fell above
    // 1.8; with another seed or start the searches may not go there.
    bool sawFailure = false;
    for (const auto& e : multi.trace) {
        EXPECT_LT(e.start, 4u);
        if (e.parameters[0] > 1.8) {
            sawFailure = true;
            EXPECT_EQ(e.error, "no run above 1.8");
            EXPECT_TRUE(std::isinf(e.objective));
        }
    }
    EXPECT_TRUE(sawFailure);
}

// An objective that is NaN or infinite is a failed evaluation: traced with its reason,
// avoided by the search and never the best, so a calibration without one finite objective
// has no best at all rather than its start values.
TEST(Calibration, NonFiniteObjectivesAreFailedEvaluationsAndNeverTheBest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        MemberFunction f;
        bool findsBest;
    };
    const Case cases[] = {
        {"NaN everywhere", [&](const std::vector<double>&) { return MemberResult{{nan}, {}}; }, false},
        {"+inf everywhere", [&](const std::vector<double>&) { return MemberResult{{inf}, {}}; }, false},
        {"-inf everywhere", [&](const std::vector<double>&) { return MemberResult{{-inf}, {}}; }, false},
        {"-inf above 1.8", [&](const std::vector<double>& x) { return x[0] > 1.8 ? MemberResult{{-inf}, {}} : TwoWells(x); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationSettings s;
        s.algorithm = CalibrationAlgorithm::NelderMead;
        s.lower = {-2, -2};
        s.upper = {2, 2};
        // Lies above 1.8, so in the last case the search starts where the objective is -inf and
        // has to find its way out.
        s.start = {1.9, 0.0};
        s.starts = 2;
        s.maxEvaluations = 200;
        const CalibrationResult r = Calibrate(c.f, s);
        ASSERT_FALSE(r.trace.empty());
        std::size_t failed = 0;
        for (const auto& e : r.trace) {
            if (e.error.empty()) continue;
            ++failed;
            EXPECT_EQ(e.error, "the objective is not finite");
            // Even an objective of -inf is traced as +inf; kept as it came, it would beat every
            // finite value in a minimisation.
            EXPECT_TRUE(std::isinf(e.objective) && e.objective > 0);
        }
        EXPECT_GT(failed, 0u);
        EXPECT_EQ(r.best.empty(), !c.findsBest);
        if (c.findsBest) {
            EXPECT_LE(r.best[0], 1.8);
            EXPECT_TRUE(std::isfinite(r.bestObjective));
            EXPECT_LT(failed, r.trace.size());
        } else {
            EXPECT_EQ(failed, r.trace.size());
            // No start may report a best point of its own either, not just the calibration as a
            // whole.
            for (const auto& start : r.starts) EXPECT_TRUE(start.best.empty());
        }
    }
}

TEST(Calibration, LogScalingReachesAMinimumDecadesFromTheMiddle) {
    // Minimum at (1e-3, 1e3) on bounds spanning eight decades each.
    const MemberFunction f = [](const std::vector<double>& x) {
        // A paraboloid in log10 of the parameters, zero at logs of -3 and 3.
        return MemberResult{{std::pow(std::log10(x[0]) + 3.0, 2) + std::pow(std::log10(x[1]) - 3.0, 2)}, {}};
    };
    CalibrationSettings s;
    s.algorithm = CalibrationAlgorithm::Bobyqa;
    s.lower = {1e-7, 1e-1};
    s.upper = {1e1, 1e7};
    s.logScale = {true, true};
    s.maxEvaluations = 300;
    const CalibrationResult r = Calibrate(f, s);
    // No start is set, so the search begins at the middle of the box: the logs -7 and 1 average to
    // -3, hence 1e-3, where a linear middle would be about 5.
    EXPECT_NEAR(r.trace.front().parameters[0], 1e-3, 1e-12);  // the middle of the log box
    EXPECT_NEAR(r.best[0] / 1e-3, 1.0, 1e-4);
    EXPECT_NEAR(r.best[1] / 1e3, 1.0, 1e-4);
    // Checked without a tolerance, so converting from logs and back must not push a parameter past
    // its bound by rounding.
    for (const auto& e : r.trace) {
        EXPECT_GE(e.parameters[0], 1e-7);
        EXPECT_LE(e.parameters[1], 1e7);
    }
}

// Resumed from a record, the same seed and answers give the same end: see
// member_source_test.cpp, which carries calibrations on through the study's record.
TEST(Calibration, SameSeedSameTrace) {
    for (CalibrationAlgorithm a : {CalibrationAlgorithm::Crs2, CalibrationAlgorithm::Isres, CalibrationAlgorithm::NelderMead}) {
        CalibrationSettings s;
        s.algorithm = a;
        s.lower = {-2, -2};
        s.upper = {2, 2};
        s.maxEvaluations = 600;
        s.starts = 2;
        s.seed = 17;
        const CalibrationResult first = Calibrate(TwoWells, s);
        const CalibrationResult again = Calibrate(TwoWells, s);
        ASSERT_EQ(first.trace.size(), again.trace.size());
        // Whole parameter vectors are compared exactly and in order, so a single different draw
        // shows at the evaluation where it happens.
        for (std::size_t i = 0; i < first.trace.size(); ++i) ASSERT_EQ(first.trace[i].parameters, again.trace[i].parameters);

        // Nelder-Mead draws no random numbers in its steps, so another seed need not change its
        // early evaluations.
        if (a == CalibrationAlgorithm::NelderMead) continue;
        s.seed = 18;
        const CalibrationResult other = Calibrate(TwoWells, s);
        EXPECT_NE(other.trace[5].parameters, first.trace[5].parameters);
    }
}

TEST(Calibration, AThrowingModelStopsTheRun) {
    CalibrationSettings s;
    s.algorithm = CalibrationAlgorithm::Bobyqa;
    s.lower = {-2, -2};
    s.upper = {2, 2};
    // The return type is spelled out because a lambda that only throws would deduce void and not
    // convert to a MemberFunction. Unlike a returned Failure, the exception has to leave Calibrate
    // with its type intact.
    const MemberFunction throwing = [](const std::vector<double>&) -> MemberResult { throw EInOutError("disk full"); };
    EXPECT_THROW(Calibrate(throwing, s), EInOutError);
}

}  // namespace
}  // namespace fex::study

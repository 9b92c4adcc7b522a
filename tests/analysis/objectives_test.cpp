/*
 * Checks the objective values used to score a simulation against observations, first for one
 * variable and then combined over several. The expected numbers come from small tables of time,
 * simulated value, observed value and standard deviation, worked out by hand. Results are
 * optional: an undefined objective is empty, while a wrong number of weights throws. The lookup
 * between kinds and their names is checked at the end.
 */
#include "analysis/objectives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/exceptions.h"

namespace fex {
namespace {

// Marks a row that has no standard deviation of its own.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// sim 2, 2.5, 4 against obs 2.5, 2, 3.5: errors -0.5, 0.5, 0.5; the observations' sample
// variance is (7/6) / 2 = 7/12.
FitPairs Table(std::vector<double> sd) { return {{1, 1.5, 3}, {2, 2.5, 4}, {2.5, 2.0, 3.5}, std::move(sd)}; }

TEST(Objectives, WeightedSquaresAndLikelihoodUseEachSdOrTheObservationsVariance) {
    const double twoPi = 2 * std::numbers::pi;
    struct Case {
        const char* what;
        std::vector<double> sd;
        double wss;
        double sumLogVariance;  // Σ ln σ²
    };
    const double v = 7.0 / 12;
    // With an sd on each row the squared errors of 0.25 are divided by 0.25, 1 and 0.0625, giving
    // 1 + 0.25 + 4. A row without one takes the observations' variance v instead, so two such rows
    // add 0.5 / v.
    const Case cases[] = {
        {"every sd", {0.5, 1, 0.25}, 1 + 0.25 + 4, std::log(0.25) + std::log(1.0) + std::log(0.0625)},
        {"no sd", {NaN, NaN, NaN}, 0.75 / v, 3 * std::log(v)},
        {"some sd", {0.5, NaN, NaN}, 1 + 0.5 / v, std::log(0.25) + 2 * std::log(v)},
    };
    for (const Case& c : cases) {
        const FitPairs p = Table(c.sd);
        EXPECT_NEAR(*ObjectiveValue(ObjectiveKind::Wss, p), c.wss, 1e-13) << c.what;
        // The Gaussian log-likelihood: half the weighted squares are taken off, along with half of
        // n ln 2π plus the summed log variances, here with n = 3.
        EXPECT_NEAR(*ObjectiveValue(ObjectiveKind::LogLikelihood, p), -0.5 * (3 * std::log(twoPi) + c.sumLogVariance) - 0.5 * c.wss,
                    1e-13)
            << c.what;
    }
}

TEST(Objectives, EfficienciesAreTheFitStatistics) {
    const FitPairs p = Table({NaN, NaN, NaN});
    const FitStatistics s = ComputeFitStatistics(p);
    // Compared exactly, because the objective has to be the same number as the statistic and not
    // merely close to it.
    EXPECT_EQ(*ObjectiveValue(ObjectiveKind::Nse, p), *s.nse);
    EXPECT_EQ(*ObjectiveValue(ObjectiveKind::Kge, p), *s.kge);
}

TEST(Objectives, AreEmptyWhereUndefined) {
    const FitPairs none;
    // Two equal observations have zero variance, so without an sd there is nothing to weigh the
    // errors -2 and -1 by.
    const FitPairs constantWithoutSd{{1, 2}, {1, 2}, {3, 3}, {NaN, NaN}};
    const FitPairs constantWithSd{{1, 2}, {1, 2}, {3, 3}, {1, 2}};
    for (ObjectiveKind kind : {ObjectiveKind::Wss, ObjectiveKind::LogLikelihood, ObjectiveKind::Nse, ObjectiveKind::Kge}) {
        EXPECT_FALSE(ObjectiveValue(kind, none)) << ObjectiveName(kind);
        EXPECT_FALSE(ObjectiveValue(kind, constantWithoutSd)) << ObjectiveName(kind);
    }
    // With their own standard deviations, constant observations still weigh the errors.
    EXPECT_NEAR(*ObjectiveValue(ObjectiveKind::Wss, constantWithSd), 4 + 0.25, 1e-15);
    // The efficiency is measured against the observations' own spread, which is zero here whatever
    // their sd.
    EXPECT_FALSE(ObjectiveValue(ObjectiveKind::Nse, constantWithSd));
}

TEST(Objectives, CombineVariablesBySumOrWeightedMean) {
    const FitPairs a = Table({0.5, 1, 0.25});  // wss 5.25
    const FitPairs b{{1, 2}, {1, 2}, {2, 4}, {1, 1}};  // wss 1 + 4 = 5
    const std::vector<FitPairs> both{a, b};
    const std::vector<double> weights{2, 1};
    // Weighted squares add up, 2 * 5.25 + 5 = 15.5; without weights each variable counts once.
    EXPECT_NEAR(*CombinedObjective(ObjectiveKind::Wss, both, weights), 2 * 5.25 + 5, 1e-13);
    EXPECT_NEAR(*CombinedObjective(ObjectiveKind::Wss, both), 5.25 + 5, 1e-13);
    const double nseA = *ObjectiveValue(ObjectiveKind::Nse, a);
    const double nseB = *ObjectiveValue(ObjectiveKind::Nse, b);
    // Efficiencies are averaged instead, so the sum is divided by the total weight, 2 + 1 = 3.
    EXPECT_NEAR(*CombinedObjective(ObjectiveKind::Nse, both, weights), (2 * nseA + nseB) / 3, 1e-15);

    // One variable without a value empties the combined result rather than being skipped, which
    // would make different fits look comparable.
    const std::vector<FitPairs> withEmpty{a, FitPairs{}};
    EXPECT_FALSE(CombinedObjective(ObjectiveKind::Wss, withEmpty));
    EXPECT_FALSE(CombinedObjective(ObjectiveKind::Kge, std::vector<FitPairs>{}));
    EXPECT_THROW(CombinedObjective(ObjectiveKind::Wss, both, std::vector<double>{1}), Exception);
}

TEST(Objectives, KnownByTheExperimentFileNames) {
    for (ObjectiveKind kind : {ObjectiveKind::Wss, ObjectiveKind::LogLikelihood, ObjectiveKind::Nse, ObjectiveKind::Kge}) {
        EXPECT_EQ(ObjectiveKindNamed(ObjectiveName(kind)), kind);
    }
    EXPECT_EQ(ObjectiveName(ObjectiveKind::LogLikelihood), "loglik");
    EXPECT_FALSE(ObjectiveKindNamed("rmse"));
    EXPECT_TRUE(LowerIsBetter(ObjectiveKind::Wss));
    EXPECT_FALSE(LowerIsBetter(ObjectiveKind::LogLikelihood));
    EXPECT_FALSE(LowerIsBetter(ObjectiveKind::Kge));
}

}  // namespace
}  // namespace fex

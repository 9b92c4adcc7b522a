#include "analysis/fit_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/exceptions.h"

namespace fex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Daily output rows 0..4 with values 1..5.
const std::vector<double> kSimTimes{0, 1, 2, 3, 4};
const std::vector<double> kSimValues{1, 2, 3, 4, 5};

FitPairs Pair(const std::vector<double>& times, const std::vector<double>& values, const std::vector<double>& sd = {}) {
    return PairWithSimulation(kSimTimes, kSimValues, times, values, sd);
}

// Observations on a row (1, 3), between rows (1.5), missing (2), and outside the run
// (-1, 5) leave three pairs:
//   sim 2    2.5  4
//   obs 2.5  2    3.5
TEST(FitStatistics, PairsByRowOrStraightLineWithinTheRunSkippingMissingValues) {
    const FitPairs p = Pair({-1, 1, 1.5, 2, 3, 5}, {9, 2.5, 2.0, NaN, 3.5, 9}, {1, 0.5, NaN, 7, 0.25, 1});
    EXPECT_EQ(p.times, (std::vector<double>{1, 1.5, 3}));
    EXPECT_EQ(p.simulated, (std::vector<double>{2, 2.5, 4}));
    EXPECT_EQ(p.observed, (std::vector<double>{2.5, 2.0, 3.5}));
    ASSERT_EQ(p.sd.size(), 3u);
    EXPECT_EQ(p.sd[0], 0.5);
    EXPECT_TRUE(std::isnan(p.sd[1]));
    EXPECT_EQ(p.sd[2], 0.25);

    // The first and last rows belong to the run; a missing simulated value drops the pairs
    // that need it.
    EXPECT_EQ(Pair({0, 4}, {1, 1}).simulated, (std::vector<double>{1, 5}));
    const std::vector<double> gap{1, 2, NaN, 4, 5};
    const std::vector<double> times{0.5, 1, 1.5, 2.5, 3};
    EXPECT_EQ(PairWithSimulation(kSimTimes, gap, times, std::vector<double>(5, 0.0)).times,
              (std::vector<double>{0.5, 1, 3}));
}

TEST(FitStatistics, MatchHandComputedValues) {
    const FitStatistics s = ComputeFitStatistics(Pair({1, 1.5, 2, 3}, {2.5, 2.0, NaN, 3.5}));
    // errors -0.5, 0.5, 0.5; obs mean 8/3, Σ(obs - mean)² = 7/6; sim mean 17/6,
    // Σ(sim - mean)² = 13/6, Σ cross products = 4/3.
    EXPECT_EQ(s.n, 3u);
    EXPECT_NEAR(*s.bias, 1.0 / 6, 1e-15);
    EXPECT_NEAR(*s.rmse, 0.5, 1e-15);
    EXPECT_NEAR(*s.nse, 5.0 / 14, 1e-15);
    const double r = 8 / std::sqrt(91.0);
    EXPECT_NEAR(*s.r2, 64.0 / 91, 1e-15);
    const double alpha = std::sqrt(13.0 / 7);
    const double beta = 17.0 / 16;
    EXPECT_NEAR(*s.kge, 1 - std::sqrt((r - 1) * (r - 1) + (alpha - 1) * (alpha - 1) + (beta - 1) * (beta - 1)), 1e-15);
    EXPECT_NEAR(*s.kge, 0.598068, 1e-6);
}

TEST(FitStatistics, AreEmptyWhereUndefined) {
    struct Case {
        const char* what;
        std::vector<double> times, values;
        std::size_t n;
        bool nse, r2, kge;
    };
    const Case cases[] = {
        {"no overlap", {5, 6}, {1, 2}, 0, false, false, false},
        {"only missing values", {1, 2}, {NaN, NaN}, 0, false, false, false},
        {"one pair", {2}, {3}, 1, false, false, false},
        {"constant observations", {1, 2, 3}, {3, 3, 3}, 3, false, false, false},
        {"observations averaging zero", {1, 2, 3}, {-1, 0, 1}, 3, true, true, false},
        {"varying observations", {1, 2, 3}, {1, 4, 2}, 3, true, true, true},
    };
    for (const Case& c : cases) {
        const FitStatistics s = ComputeFitStatistics(Pair(c.times, c.values));
        EXPECT_EQ(s.n, c.n) << c.what;
        EXPECT_EQ(s.bias.has_value(), c.n > 0) << c.what;
        EXPECT_EQ(s.rmse.has_value(), c.n > 0) << c.what;
        EXPECT_EQ(s.nse.has_value(), c.nse) << c.what;
        EXPECT_EQ(s.r2.has_value(), c.r2) << c.what;
        EXPECT_EQ(s.kge.has_value(), c.kge) << c.what;
    }
    // Constant observations still have a bias and an error: sim 2, 3, 4 against 3.
    const FitStatistics constant = ComputeFitStatistics(Pair({1, 2, 3}, {3, 3, 3}));
    EXPECT_EQ(*constant.bias, 0.0);
    EXPECT_NEAR(*constant.rmse, std::sqrt(2.0 / 3), 1e-15);

    // A flat simulation against varying observations: NSE is defined, R² and KGE are not.
    const std::vector<double> flat{2, 2, 2, 2, 2};
    const FitStatistics s = ComputeFitStatistics(
        PairWithSimulation(kSimTimes, flat, std::vector<double>{1, 2, 3}, std::vector<double>{1, 2, 3}));
    EXPECT_NEAR(*s.nse, 0.0, 1e-15);
    EXPECT_FALSE(s.r2);
    EXPECT_FALSE(s.kge);
}

// Values that are constant but not exact in binary must not pass for a tiny spread.
TEST(FitStatistics, ConstantObservationsWithoutAnExactMeanHaveNoSpread) {
    const FitStatistics s = ComputeFitStatistics(Pair({1, 2, 3}, {0.1, 0.1, 0.1}));
    EXPECT_FALSE(s.nse);
    EXPECT_FALSE(s.kge);
}

TEST(FitStatistics, RefusesSimulatedTimesThatDoNotIncrease) {
    const std::vector<double> times{0, 1, 1, 2};
    const std::vector<double> values{0, 0, 0, 0};
    const std::vector<double> obs{1};
    EXPECT_THROW(PairWithSimulation(times, values, obs, obs), Exception);
    EXPECT_THROW(PairWithSimulation(kSimTimes, std::vector<double>{1, 2}, obs, obs), Exception);
    EXPECT_EQ(PairWithSimulation({}, {}, obs, obs).Count(), 0u);
}

}  // namespace
}  // namespace fex

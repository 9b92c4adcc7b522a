#include "analysis/observed_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace fex {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

ObservationSet Set(const char* file, std::vector<ObservedSeries> series) { return {file, std::move(series)}; }

TEST(ObservedFit, MergesTheSetsOfASymbolInTimeOrderWithNaNForAMissingSdColumn) {
    const std::vector<ObservationSet> sets = {
        Set("a.csv", {{"Cf", {10, 30}, {1, 3}, {}}, {"Wr", {5}, {50}, {}}}),
        Set("b.csv", {{"Cf", {20, 30}, {2, 3.5}, {0.5, 0.25}}}),
    };
    const ObservedSeries cf = MergedObservations(sets, "Cf");
    EXPECT_EQ(cf.times, (std::vector<double>{10, 20, 30, 30}));
    EXPECT_EQ(cf.values, (std::vector<double>{1, 2, 3, 3.5}));
    ASSERT_EQ(cf.sd.size(), 4u);
    EXPECT_TRUE(std::isnan(cf.sd[0]));
    EXPECT_EQ(cf.sd[1], 0.5);
    EXPECT_TRUE(std::isnan(cf.sd[2]));
    EXPECT_EQ(cf.sd[3], 0.25);

    const ObservedSeries wr = MergedObservations(sets, "Wr");
    EXPECT_EQ(wr.values, (std::vector<double>{50}));
    EXPECT_FALSE(wr.HasSd());
    EXPECT_TRUE(MergedObservations(sets, "NepT").times.empty());
}

TEST(ObservedFit, FitsOverTheSharedTimesAndSaysWhyTwoRunsInOneFileCannotBeFitted) {
    const std::vector<double> times{0, 1, 2, 3};
    const std::vector<double> sim{1, 2, 3, 4};
    // Observations at 1 and 3 (sim 2 and 4), one missing, one after the run.
    const ObservedSeries obs{"Cf", {1, 2, 3, 9}, {3, NaN, 5, 1}, {}};
    const ColumnFit fit = FitColumn(times, sim, obs);
    EXPECT_TRUE(fit.problem.empty());
    EXPECT_EQ(fit.statistics.n, 2u);
    EXPECT_DOUBLE_EQ(*fit.statistics.bias, -1.0);
    EXPECT_DOUBLE_EQ(*fit.statistics.rmse, 1.0);

    const std::vector<double> twoRuns{0, 1, 1, 2};
    const ColumnFit appended = FitColumn(twoRuns, sim, obs);
    EXPECT_EQ(appended.statistics.n, 0u);
    EXPECT_FALSE(appended.statistics.bias.has_value());
    EXPECT_NE(appended.problem.find("increase"), std::string::npos) << appended.problem;
}

}  // namespace
}  // namespace fex

#include "tests/support/example_run.h"

namespace fex {
namespace {

// Daily totals f(1..8) of a cumulative output reset every 4 days: its rows are S(0) = 0,
// S(1) = f1, ..., S(4) = f1 + ... + f4, then S(5) = f5 again.
TEST(ObservedFit, DailyTotalsMeetTheColumnsChangeOverTheirDayAcrossAReset) {
    const std::vector<double> f{0, 2, -1, 4, 3, 5, 1, -2, 6};
    std::vector<double> times, cumulative;
    double s = 0;
    for (int t = 0; t <= 8; ++t) {
        if (t == 5) s = 0;
        s += f[static_cast<std::size_t>(t)];
        times.push_back(t);
        cumulative.push_back(s);
    }
    const ObservedSeries daily{"NepT", {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 2, -1, 4, 3, 5, 1, -2, 6, 9}, {},
                               ObservedMeasure::DailyChange};
    const FitPairs withReset = PairObserved(times, cumulative, daily, 4);
    EXPECT_EQ(withReset.times, (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));  // 0.5 and 9 lack a whole day
    EXPECT_EQ(withReset.simulated, withReset.observed);
    const FitPairs withoutReset = PairObserved(times, cumulative, daily, 0);
    EXPECT_EQ(withoutReset.simulated[4], 5 - (2 - 1 + 4 + 3));  // day 5 reads across the reset
    EXPECT_EQ(FitColumn(times, cumulative, daily, 4).statistics.rmse, 0.0);
}

// The model's own cumulative precipitation grows each day by that day's precipitation
// driver, and starts again after the annual reset: the convention the daily totals of the
// site converters rely on.
TEST(ObservedFit, DailyChangeOfTheExamplesCumulativePrecipitationIsTheDaysPrecipitation) {
    const testing::ExampleRunResult& run = testing::TenYearExampleRun();
    constexpr int PptT = 27, Ppt = 5;
    std::vector<double> times, cumulative;
    ObservedSeries daily{"PptT", {}, {}, {}, ObservedMeasure::DailyChange};
    for (const testing::ExampleRow& row : run.rows) {
        times.push_back(row.time);
        cumulative.push_back(row.states[PptT]);
        if (row.time >= 1) {
            daily.times.push_back(row.time);
            daily.values.push_back(row.drivers[Ppt]);
        }
    }
    const FitPairs pairs = PairObserved(times, cumulative, daily, testing::kYearDays);
    ASSERT_EQ(pairs.Count(), daily.times.size());
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        ASSERT_NEAR(pairs.simulated[i], pairs.observed[i], 1e-9 * (1 + std::fabs(pairs.observed[i])))
            << "day " << pairs.times[i];
    }
}

}  // namespace
}  // namespace fex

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

/*
 * Checks that the row of initial states is removed from a dataset when the run began later than
 * day 1. Such a row has time 0 whatever the start day, so it would otherwise be dated long before
 * the run. The times and the values of each variable must lose the same row to stay aligned.
 */
#include "cfexport/run_dataset.h"

#include <gtest/gtest.h>

#include <vector>

namespace fex::cf {
namespace {

Dataset WithTimes(std::vector<double> times) {
    Dataset d;
    d.modelTimes = std::move(times);
    d.quantiles = {0.05, 0.95};
    SeriesVariable plain;
    SeriesVariable perQuantile;
    perQuantile.perQuantile = true;
    // A per-quantile variable holds two values for each time, t and -t, so a wrong stride would
    // show.
    for (std::size_t t = 0; t < d.modelTimes.size(); ++t) {
        plain.values.push_back(d.modelTimes[t]);
        perQuantile.values.push_back(d.modelTimes[t]);
        perQuantile.values.push_back(-d.modelTimes[t]);
    }
    d.variables = {plain, perQuantile};
    return d;
}

TEST(RunDataset, TheInitialRowStaysOnlyWhereTheRunStartedOnDayOne) {
    Dataset fromDayOne = WithTimes({0, 1, 2});
    DropUnplacedInitialRow(fromDayOne);
    EXPECT_EQ(fromDayOne.modelTimes, (std::vector<double>{0, 1, 2}));

    Dataset later = WithTimes({0, 5, 6});
    DropUnplacedInitialRow(later);
    EXPECT_EQ(later.modelTimes, (std::vector<double>{5, 6}));
    EXPECT_EQ(later.variables[0].values, (std::vector<double>{5, 6}));
    // One row is two values here, so both leading zeros go.
    EXPECT_EQ(later.variables[1].values, (std::vector<double>{5, -5, 6, -6}));

    // Appended or end-only output has no initial row to leave out.
    Dataset appended = WithTimes({7, 8});
    DropUnplacedInitialRow(appended);
    EXPECT_EQ(appended.modelTimes, (std::vector<double>{7, 8}));
}

}  // namespace
}  // namespace fex::cf

/*
 * Checks the bounded list of kept runs, the time stamp read from a file, and the subtraction of a
 * kept run from a new one. The list is driven through filling, refusal, removal and reuse of the
 * freed place, in that order, since each step starts from the state the last one left. The
 * difference is checked with hand-made columns small enough to work out on paper.
 */
#include "analysis/kept_runs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <vector>

#include "model/exceptions.h"
#include "tests/support/temp_folder.h"

namespace fex {
namespace {

TEST(KeptRuns, KeepsTenRunsNamedByFileAndTimeAndRemovesAny) {
    KeptRuns kept;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(kept.Keep({"/data/run" + std::to_string(i) + ".out", "2026-12-15 10:0" + std::to_string(i % 10) + ":00",
                               std::make_shared<ShownOutputTable>()}));
    }
    EXPECT_TRUE(kept.Full());
    EXPECT_FALSE(kept.Keep({"/data/eleventh.out", "", std::make_shared<ShownOutputTable>()}));
    EXPECT_EQ(kept.Count(), 10u);
    EXPECT_EQ(kept[3].Label(), "run3.out, 2026-12-15 10:03:00");

    // Later runs move down one place, so run4 is now at index 3; an index past the end, such as
    // 99, changes nothing.
    kept.Remove(3);
    kept.Remove(99);
    EXPECT_EQ(kept.Count(), 9u);
    EXPECT_EQ(kept[3].fileName, "/data/run4.out");
    EXPECT_TRUE(kept.Keep({"/data/eleventh.out", "", std::make_shared<ShownOutputTable>()}));
    // An empty time leaves the label as the bare file name, without the comma.
    EXPECT_EQ(kept[9].Label(), "eleventh.out");
}

TEST(KeptRuns, TheRunTimeIsTheFilesLastWriteTime) {
    testing::TempFolder dir;
    const std::string file = dir.File("run.out");
    testing::WriteText(file, "x");
    EXPECT_TRUE(std::regex_match(FileWriteTime(file), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << FileWriteTime(file);
    EXPECT_EQ(FileWriteTime(dir.File("none.out")), "");
}

TEST(KeptRuns, DifferenceIsRunMinusKeptAtTheRunsRowsWithinTheKeptSpan) {
    const std::vector<double> keptTimes{0, 2, 4};
    const std::vector<double> keptValues{10, 20, 30};
    // Rows on the kept rows, between them, and one past the kept run's end.
    const std::vector<double> times{0, 1, 2, 3, 4, 5};
    const std::vector<double> values{11, 16, 19, 25, 30, 99};
    // The kept run is interpolated at the run's times: at time 1 it is halfway from 10 to 20, so
    // 16 - 15 = 1. Time 5 lies past its end at 4 and is dropped.
    const RunDifference d = DifferenceFromKept(times, values, keptTimes, keptValues);
    EXPECT_EQ(d.times, (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(d.values, (std::vector<double>{1, 1, -1, 0, 0}));
    EXPECT_EQ(d.rows, (std::vector<std::size_t>{0, 1, 2, 3, 4}));

    // A missing value in the run leaves its row out, and the rows still point at the run.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> gapValues{11, nan, 19, 25, 30, 99};
    const RunDifference gap = DifferenceFromKept(times, gapValues, keptTimes, keptValues);
    EXPECT_EQ(gap.rows, (std::vector<std::size_t>{0, 2, 3, 4}));

    // Time 2 occurs twice, as in a file holding two runs, so there is no single kept value to
    // subtract.
    const std::vector<double> twoKeptRuns{0, 2, 2};
    EXPECT_THROW(DifferenceFromKept(times, values, twoKeptRuns, keptValues), Exception);
}

}  // namespace
}  // namespace fex

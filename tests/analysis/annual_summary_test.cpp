/*
 * Checks the yearly totals, the balances, the refusals and the CSV output of the annual summary
 * against a made-up run whose answers can be worked out by hand. MakeTable builds the rows from
 * the amounts in Daily, with resets and a carbon leak as a test asks, and each test passes such a
 * table to SummariseYears. Expected totals are then just an amount times the length of the year.
 * The amounts are whole numbers or binary fractions, which is why most comparisons can be exact.
 */
#include "analysis/annual_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "tests/support/temp_folder.h"

namespace fex {
namespace {

// A made-up run with years of 4 time units: every cumulative state grows by its own daily
// amount from a start value of 10 (so a reset is seen to return to the first row's
// value), and the pools change exactly as their balances say.
constexpr double kStart = 10;

// Symbols not listed get 0.75, so every cumulative column still grows. Keep new amounts exactly
// representable in binary: a value such as 0.1 would bring rounding into the EXPECT_EQ checks.
double Daily(const std::string& symbol) {
    static const std::map<std::string, double> amounts{
        {"PsT", 12}, {"RPT", 6}, {"RST", 5}, {"NepT", 1}, {"UnfixT", 0.5}, {"DnT", 0.25}, {"QnT", 0.125},
        {"PptT", 3}, {"QwT", 2.5}};
    const auto it = amounts.find(symbol);
    return it == amounts.end() ? 0.75 : it->second;
}

// The rows at `times`; with `resetEvery` the cumulative states go back to their start
// value after each row at a multiple of it.
OutputColumnTable MakeTable(const std::vector<double>& times, double resetEvery, double carbonLeak = 0) {
    std::vector<OutputColumn> columns;
    for (const std::string& s : AnnualSummarySymbols()) columns.push_back({s, s + " name", s + " units"});
    OutputColumnTable table(columns);
    for (double t : times) {
        // The tiny subtraction makes a row at a reset time still hold the full total, and the next
        // row start afresh. With resets every 4, the row at 4 gives floor(0.99…) = 0 and so 4
        // units, while the row at 5 gives 5 - 4 = 1.
        const double sinceReset = resetEvery > 0 && t > 0 ? t - resetEvery * std::floor((t - 1e-9) / resetEvery) : t;
        std::vector<double> row;
        for (const OutputColumn& c : columns) {
            const std::string& s = c.symbol;
            double v = kStart + Daily(s) * sinceReset;
            // The pools overwrite the value above and depend on t, not on sinceReset, because a
            // reset touches only the cumulative states. The leak is a single step after time 4, so
            // it enters the storage change of the second year alone. Wg and Ws stay level, leaving
            // Wr to carry the whole water change.
            if (s == "CTE") v = 1000 + Daily("NepT") * t + (t > 4 ? carbonLeak : 0);
            if (s == "NTE") v = 50 + (Daily("UnfixT") + Daily("DnT") - Daily("QnT")) * t;
            if (s == "Wr") v = 200 + (Daily("PptT") - Daily("QwT")) * t;
            if (s == "Wg") v = 30;
            if (s == "Ws") v = 5;
            row.push_back(v);
        }
        table.AppendRow(t, row);
    }
    return table;
}

// Includes last only when the steps land on it exactly, as the whole-number steps used here do:
// Range(0, 10, 2) gives 6 times. A step such as 0.1 could miss the end through rounding.
std::vector<double> Range(double first, double last, double step) {
    std::vector<double> times;
    for (double t = first; t <= last; t += step) times.push_back(t);
    return times;
}

// Looks totals up by symbol so that the tests do not depend on their order. An unknown symbol
// records a failure and yields index 0, letting the test carry on to its other checks.
std::size_t TotalIndex(std::string_view symbol) {
    const auto totals = AnnualTotals();
    for (std::size_t k = 0; k < totals.size(); ++k) {
        if (totals[k].symbol == symbol) return k;
    }
    ADD_FAILURE() << symbol;
    return 0;
}

// Years 0-4, 4-8 and the part year 8-10, whether the run resets its totals with the
// years, more often, or not at all, and whether it writes every unit or every other.
TEST(AnnualSummary, TotalsAndBalancesOfEachYearWhateverTheResetsAndOutputStep) {
    struct Case {
        const char* what;
        std::vector<double> times;
        double resetEvery;
    };
    // The same expectations hold for all four cases. With resets twice a year, PsT reads 34 at
    // time 2, 22 at 3 and 34 at 4, so the year's 48 has to be pieced together from 24 and 24.
    const Case cases[] = {
        {"reset with the years", Range(0, 10, 1), 4},
        {"no reset", Range(0, 10, 1), 0},
        {"reset twice a year", Range(0, 10, 1), 2},
        {"output every other unit", Range(0, 10, 2), 4},
    };
    for (const Case& c : cases) {
        const AnnualSummary s = SummariseYears(MakeTable(c.times, c.resetEvery), {.yearLength = 4, .resetEvery = c.resetEvery});
        // An ASSERT, since the loop below indexes three years and must not run on a shorter list.
        ASSERT_EQ(s.years.size(), 3u) << c.what;
        const double days[] = {4, 4, 2};
        for (std::size_t y = 0; y < 3; ++y) {
            const AnnualRecord& r = s.years[y];
            EXPECT_EQ(r.year, static_cast<int>(y + 1)) << c.what;
            EXPECT_EQ(r.startTime, 4.0 * y) << c.what;
            EXPECT_EQ(r.endTime, 4.0 * y + days[y]) << c.what;
            EXPECT_EQ(r.complete, y < 2) << c.what;
            EXPECT_EQ(r.totals[TotalIndex("PsT")], 12 * days[y]) << c.what << ", year " << y + 1;
            // EtT has no entry in Daily, so this covers the default amount: 0.75 × 4 = 3 for a
            // full year.
            EXPECT_EQ(r.totals[TotalIndex("EtT")], 0.75 * days[y]) << c.what << ", year " << y + 1;
            for (const BalanceCheck* b : {&r.carbon, &r.nitrogen, &r.water}) {
                EXPECT_EQ(b->residual, 0.0) << c.what << ", year " << y + 1;
                EXPECT_FALSE(b->flagged) << c.what << ", year " << y + 1;
            }
            // The gross flux adds the sizes of the flows while the net inflow keeps their signs:
            // for nitrogen in a full year, 0.875 × 4 = 3.5 against 0.625 × 4 = 2.5.
            EXPECT_EQ(r.carbon.netInflow, 1 * days[y]);
            EXPECT_EQ(r.carbon.grossFlux, (12 + 6 + 5) * days[y]);
            EXPECT_EQ(r.nitrogen.netInflow, (0.5 + 0.25 - 0.125) * days[y]);
            EXPECT_EQ(r.nitrogen.grossFlux, (0.5 + 0.25 + 0.125) * days[y]);
            EXPECT_EQ(r.water.storageChange, 0.5 * days[y]);
            EXPECT_EQ(r.water.grossFlux, 5.5 * days[y]);
        }
        EXPECT_EQ(s.totalUnits[TotalIndex("NepT")], "NepT units");
        EXPECT_EQ(s.waterUnits, "Wr units");
    }
}

// A millionth of 92 is 9.2e-5, so a leak of 1e-3 is flagged with either sign and one of 5e-5 is
// not. The first year ends before the leak and must stay unflagged.
TEST(AnnualSummary, FlagsAResidualAboveAMillionthOfTheGrossFlux) {
    // Year 2 carbon gross flux: 4 × 23 = 92.
    for (const auto& [leak, flagged] : std::vector<std::pair<double, bool>>{{1e-3, true}, {-1e-3, true}, {5e-5, false}}) {
        const AnnualSummary s = SummariseYears(MakeTable(Range(0, 8, 1), 4, leak), {.yearLength = 4, .resetEvery = 4});
        ASSERT_EQ(s.years.size(), 2u);
        EXPECT_FALSE(s.years[0].carbon.flagged);
        // Compared with a tolerance because the leak is added to a pool of about 1000, where
        // doubles are spaced roughly 1e-13 apart.
        EXPECT_NEAR(s.years[1].carbon.residual, leak, 1e-12);
        EXPECT_EQ(s.years[1].carbon.flagged, flagged) << leak;
        EXPECT_FALSE(s.years[1].nitrogen.flagged);
    }
}

TEST(AnnualSummary, RefusesWhatCannotBeSummed) {
    // Returns the exception's text, or "no error" when nothing is thrown, so a missing refusal
    // shows up as a failed search. Other exception types pass through and fail the test.
    auto message = [](const OutputColumnTable& table, double resetEvery) {
        try {
            SummariseYears(table, {.yearLength = 4, .resetEvery = resetEvery});
        } catch (const Exception& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    // Output every 3 units: the reset at 4 falls between the rows at 3 and 6.
    EXPECT_NE(message(MakeTable({0, 3, 6, 9}, 0), 4).find("reset of the marked states at time 4 lies between the "
                                                          "output rows at 3 and 6"),
              std::string::npos);
    // This table has columns but no rows, and the missing pools must be reported all the same. The
    // message should name only absent columns, hence the check that PsT is not in it.
    OutputColumnTable noPools({{"PsT", "", ""}, {"Wr", "", ""}});
    const std::string missing = message(noPools, 0);
    EXPECT_NE(missing.find("needs the output columns"), std::string::npos) << missing;
    EXPECT_NE(missing.find("CTE, NTE"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("PsT"), std::string::npos) << missing;
    EXPECT_NE(message(MakeTable({0, 1, 1, 2}, 0), 0).find("must increase"), std::string::npos);
    // A single row spans no time, which gives an empty summary and not an error.
    EXPECT_TRUE(SummariseYears(MakeTable({0}, 0), {}).years.empty());
}

TEST(AnnualSummary, WritesOneCsvRowPerYear) {
    const testing::TempFolder folder;
    const std::string file = folder.File("summary.csv");
    WriteAnnualSummaryCsv(file, SummariseYears(MakeTable(Range(0, 10, 1), 4, 0.5), {.yearLength = 4, .resetEvery = 4}));
    std::istringstream text(testing::ReadText(file));

    std::vector<std::string> lines;
    std::string line;
    while (std::getline(text, line)) {
        // getline removes the line feed, so the carriage return of each CRLF ending is left. The
        // ASSERT also guards pop_back against an empty line.
        ASSERT_TRUE(line.ends_with('\r'));
        line.pop_back();
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].starts_with("year,start,end,complete,GPP (PsT units),NPP (NPPT units),")) << lines[0];
    EXPECT_NE(lines[0].find(",C storage change (CTE units),C net inflow (CTE units),C residual (CTE units),"
                            "C gross flux (CTE units),C flagged,N storage change (NTE units)"),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",H2O flagged")) << lines[0];
    EXPECT_TRUE(lines[1].starts_with("1,0,4,true,48,")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("2,4,8,true,48,")) << lines[2];
    EXPECT_TRUE(lines[3].starts_with("3,8,10,false,24,")) << lines[3];
    // Year 2 carries the leak: a carbon storage change of 4.5 against an NEP of 4, flagged.
    EXPECT_NE(lines[2].find(",4.5,4,0.5,92,true,2.5,2.5,0,3.5,false,"), std::string::npos) << lines[2];
    auto fields = [](const std::string& l) { return static_cast<std::size_t>(std::count(l.begin(), l.end(), ',')) + 1; };
    // Four leading fields (year, start, end, complete), one for each total, then 15 for the
    // balances: carbon, nitrogen and water with five fields apiece. Counting commas works only
    // while no field contains one.
    for (const std::string& l : lines) EXPECT_EQ(fields(l), 4 + AnnualTotals().size() + 15) << l;
    // Water in year 2: storage and net inflow are both 0.5 × 4 = 2, the residual is 0 and the
    // gross flux is 5.5 × 4 = 22, so the carbon leak has not spilled into this balance.
    EXPECT_TRUE(lines[2].ends_with(",2,2,0,22,false")) << lines[2];
}

}  // namespace
}  // namespace fex

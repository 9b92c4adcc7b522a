// Carbon, nitrogen and water bookkeeping of the model over a ten-year run of the example
// (examples/temperate-deciduous.par and .drr) with the annual reset of the marked states,
// run through the run controller as the Run button does and read back from the output
// file. Within one year (between two resets of the "Cum." totals) the totals must close:
//
//   dCTE            = dNepT
//   dNTE            = dUnfixT + dDnT - dQnT
//   d(Wr + Wg + Ws) = dPptT - dQwT
//
// A Runge-Kutta step preserves linear invariants, so only round-off remains when every
// flux leaves one pool with the sign with which it enters another; the output rows carry
// 13 significant digits, which is far below the tolerances used here. A failure points at
// a formula of the equations (a flux booked on one side only, or with a wrong sign).
//
// The same run also checks that the example shows a forest through its seasons every year.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/support/example_run.h"
#include "tests/support/simulation_test.h"

namespace fex {
namespace {

using Row = testing::ExampleRow;
using testing::kYearDays;
constexpr int kYears = testing::kExampleYears;

class ExampleRun : public testing::SimulationTest {
protected:
    int State(const char* symbol) const { return FindSymbolIndex(model, skState, symbol); }
    int Process(const char* symbol) const { return FindSymbolIndex(model, skProcess, symbol); }
    int Driver(const char* symbol) const { return FindSymbolIndex(model, skDriver, symbol); }

    // Rows of year y (1-based) between which no reset happened: the initial row 0 and days
    // 1..365 in the first year; days 365 (y - 1) + 1 .. 365 y later (the reset follows the
    // output of the step that starts on a multiple of 365).
    static std::pair<int, int> YearRows(int y) {
        const int first = y == 1 ? 0 : kYearDays * (y - 1) + 1;
        return {first, kYearDays * y};
    }

    double Get(const Row& r, const char* symbol) const { return r.states[State(symbol)]; }
    double GetP(const Row& r, const char* symbol) const { return r.processes[Process(symbol)]; }

    double Water(const Row& r) const { return Get(r, "Wr") + Get(r, "Wg") + Get(r, "Ws"); }

    double CarbonResidual(const Row& a, const Row& b) const {
        return (GetP(b, "CTE") - GetP(a, "CTE")) - (Get(b, "NepT") - Get(a, "NepT"));
    }
    double NitrogenResidual(const Row& a, const Row& b) const {
        return (GetP(b, "NTE") - GetP(a, "NTE")) -
               ((Get(b, "UnfixT") - Get(a, "UnfixT")) + (Get(b, "DnT") - Get(a, "DnT")) - (Get(b, "QnT") - Get(a, "QnT")));
    }
    double WaterResidual(const Row& a, const Row& b) const {
        return (Water(b) - Water(a)) - ((Get(b, "PptT") - Get(a, "PptT")) - (Get(b, "QwT") - Get(a, "QwT")));
    }

    const testing::ExampleRunResult& run_ = testing::TenYearExampleRun();
    const std::vector<Row>& rows_ = run_.rows;
};

TEST_F(ExampleRun, WritesOneRowPerDayAndTheInitialRow) {
    ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kYears * kYearDays + 1));
    for (std::size_t i = 0; i < rows_.size(); ++i) ASSERT_EQ(rows_[i].time, static_cast<double>(i)) << "row " << i;
}

// The reset must happen exactly between the years and nowhere else: the cumulative
// precipitation, deposition and water losses only grow within a year and start again from
// one day's worth after each reset. Otherwise the yearly balances below compare rows
// across a reset.
TEST_F(ExampleRun, CumulativeTotalsRestartOnlyBetweenYears) {
    ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kYears * kYearDays + 1));
    for (int y = 1; y <= kYears; ++y) {
        const auto [first, last] = YearRows(y);
        for (int i = first + 1; i <= last; ++i) {
            for (const char* s : {"PptT", "DnT", "QwT", "Jday"}) {
                ASSERT_GE(Get(rows_[i], s), Get(rows_[i - 1], s))
                    << s << " fell from row " << i - 1 << " to row " << i
                    << ": the marked states were reset within year " << y;
            }
        }
        if (y > 1) {
            // The first day after a reset holds exactly that day's precipitation and day number.
            EXPECT_EQ(Get(rows_[first], "Jday"), 1.0) << "year " << y;
            EXPECT_NEAR(Get(rows_[first], "PptT"), rows_[first].drivers[Driver("Ppt")], 1e-9) << "year " << y;
            EXPECT_LT(Get(rows_[first], "PptT"), Get(rows_[first - 1], "PptT")) << "year " << y;
        }
        EXPECT_EQ(Get(rows_[last], "Jday"), static_cast<double>(kYearDays)) << "year " << y;
    }
}

TEST_F(ExampleRun, CarbonNitrogenAndWaterBalancesCloseWithinEachYear) {
    ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kYears * kYearDays + 1));
    // The balances hold only while the clamp of negative pools (states 1 to 21) stays idle.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        for (int s = 1; s <= 20; ++s) ASSERT_GT(rows_[i].states[s], 0.0) << model.StateVars[s].Symbol << " row " << i;
        ASSERT_GE(rows_[i].states[21], 0.0) << "Ws row " << i;
    }

    double worstC = 0.0, worstN = 0.0, worstW = 0.0, worstDaily = 0.0;
    for (int y = 1; y <= kYears; ++y) {
        const auto [first, last] = YearRows(y);
        const Row& a = rows_[first];
        const Row& b = rows_[last];

        // Every term of each balance carries a real flux this year, so none closes trivially.
        const double gpp = Get(b, "PsT") - Get(a, "PsT");
        const double nIn = (Get(b, "DnT") - Get(a, "DnT")) + (Get(b, "UnfixT") - Get(a, "UnfixT"));
        const double nOut = Get(b, "QnT") - Get(a, "QnT");
        const double ppt = Get(b, "PptT") - Get(a, "PptT");
        const double wOut = Get(b, "QwT") - Get(a, "QwT");
        EXPECT_GT(gpp, 500.0) << "year " << y;
        EXPECT_GT(std::fabs(GetP(b, "CTE") - GetP(a, "CTE")), 1.0) << "year " << y;
        EXPECT_GT(Get(b, "UnfixT") - Get(a, "UnfixT"), 0.0) << "year " << y;
        EXPECT_GT(Get(b, "DnT") - Get(a, "DnT"), 0.1) << "year " << y;
        EXPECT_GT(nOut, 0.01) << "year " << y;
        EXPECT_GT(ppt, 500.0) << "year " << y;
        EXPECT_GT(wOut, 300.0) << "year " << y;

        // Over the year, relative to the year's gross exchange with the outside (the
        // carbon taken up and given off, the nitrogen and water that came in and went out).
        const double cScale = gpp + (Get(b, "RPT") - Get(a, "RPT")) + (Get(b, "RST") - Get(a, "RST"));
        const double nScale = nIn + nOut;
        const double wScale = ppt + wOut;
        const double c = CarbonResidual(a, b) / cScale;
        const double n = NitrogenResidual(a, b) / nScale;
        const double w = WaterResidual(a, b) / wScale;
        EXPECT_LE(std::fabs(c), 1e-9) << "carbon, year " << y << ": dCTE - dNepT = " << CarbonResidual(a, b);
        EXPECT_LE(std::fabs(n), 1e-9) << "nitrogen, year " << y
                                       << ": dNTE - (dUnfixT + dDnT - dQnT) = " << NitrogenResidual(a, b);
        EXPECT_LE(std::fabs(w), 1e-9) << "water, year " << y
                                       << ": d(Wr + Wg + Ws) - (dPptT - dQwT) = " << WaterResidual(a, b);
        worstC = std::max(worstC, std::fabs(c));
        worstN = std::max(worstN, std::fabs(n));
        worstW = std::max(worstW, std::fabs(w));

        // Day by day as well: a flux that is booked wrongly on some days only (a season, a
        // branch of a formula) shows here even when the yearly sums happen to come close.
        // The bound is relative to the numbers compared, whose 13 significant digits leave
        // an error of up to 5e-13 of each.
        for (int i = first + 1; i <= last; ++i) {
            const Row& p = rows_[i - 1];
            const Row& q = rows_[i];
            const double cSize = GetP(q, "CTE") + std::fabs(Get(q, "NepT"));
            const double nSize = GetP(q, "NTE") + Get(q, "UnfixT") + Get(q, "DnT") + Get(q, "QnT");
            const double wSize = Water(q) + Get(q, "PptT") + Get(q, "QwT");
            ASSERT_LE(std::fabs(CarbonResidual(p, q)), 2e-11 * cSize) << "carbon, day " << q.time;
            ASSERT_LE(std::fabs(NitrogenResidual(p, q)), 2e-11 * nSize) << "nitrogen, day " << q.time;
            ASSERT_LE(std::fabs(WaterResidual(p, q)), 2e-11 * wSize) << "water, day " << q.time;
            worstDaily = std::max({worstDaily, std::fabs(CarbonResidual(p, q)) / cSize,
                                   std::fabs(NitrogenResidual(p, q)) / nSize, std::fabs(WaterResidual(p, q)) / wSize});
        }
    }
    std::printf("[ residuals ] largest yearly |residual| / gross flux: carbon %.2e, nitrogen %.2e, water %.2e;"
                " largest daily |residual| / size of the numbers compared: %.2e\n",
                worstC, worstN, worstW, worstDaily);
}

// What a new user should see in the example: leaf-out by degree days, a closed summer
// canopy, autumn litterfall, a bare winter canopy with snow, and a forest close to its
// quasi-steady state, every year.
TEST_F(ExampleRun, ShowsTheSeasonsEveryYear) {
    ASSERT_EQ(rows_.size(), static_cast<std::size_t>(kYears * kYearDays + 1));
    const double fStart = run_.params[FindSymbolIndex(model, skParam, "DDfstart")];
    for (int y = 1; y <= kYears; ++y) {
        const auto [first, last] = YearRows(y);
        double winterFoliage = 0.0, summerFoliage = 1e300, peakFoliage = 0.0, snow = 0.0;
        int leafOut = 0;
        for (int i = std::max(first, 1); i <= last; ++i) {
            const Row& r = rows_[i];
            const int day = static_cast<int>(Get(r, "Jday"));
            const double cf = Get(r, "Cf");
            if (day <= 90 || day >= 335) {
                winterFoliage = std::max(winterFoliage, cf);
                if (day <= 90) snow = std::max(snow, Get(r, "Ws"));
            }
            if (day >= 180 && day <= 240) summerFoliage = std::min(summerFoliage, cf);
            peakFoliage = std::max(peakFoliage, cf);
            if (leafOut == 0 && GetP(r, "FGrow") > 0.0) {
                // The window opens on the first day that starts with the air degree days
                // at or above DDfstart.
                leafOut = day;
                EXPECT_GE(Get(rows_[i - 1], "DDa"), fStart) << "year " << y;
                EXPECT_LT(Get(rows_[i - 2], "DDa"), fStart) << "year " << y;
            }
        }
        const Row& end = rows_[last];
        EXPECT_GT(leafOut, 100) << "year " << y;
        EXPECT_LT(leafOut, 160) << "year " << y;
        EXPECT_GT(summerFoliage, 100.0) << "year " << y << ": the canopy is not closed in summer";
        EXPECT_LT(peakFoliage, 400.0) << "year " << y;
        EXPECT_LT(winterFoliage, 0.1 * peakFoliage) << "year " << y << ": the leaves did not fall";
        EXPECT_GT(snow, 0.0) << "year " << y << ": no snow in winter";
        EXPECT_LT(Get(end, "Jdfs"), 999.0) << "year " << y << ": no foliage senescence";
        EXPECT_GT(Get(end, "Jdfs"), 250.0) << "year " << y;
        EXPECT_GT(Get(end, "lambdaCfT"), 0.5 * peakFoliage) << "year " << y;
        // Near quasi-steady state: the year's net ecosystem production is small beside its
        // net primary production.
        EXPECT_GT(Get(end, "NPPT"), 300.0) << "year " << y;
        EXPECT_LT(std::fabs(Get(end, "NepT")), 0.25 * Get(end, "NPPT")) << "year " << y;
    }
    // No runaway drift over the ten years: every plant and soil pool ends within 10 % of
    // where it started on the same day of the year.
    const Row& a = rows_[0];
    const Row& b = rows_.back();
    for (const char* s : {"Csw", "Chw", "Cr", "Cl", "Nsw", "Nhw", "Nr", "Nl", "Cs", "Ce", "Ci", "Ch", "Na", "Nh"}) {
        EXPECT_NEAR(Get(b, s), Get(a, s), 0.1 * Get(a, s)) << s;
    }
}

}  // namespace
}  // namespace fex

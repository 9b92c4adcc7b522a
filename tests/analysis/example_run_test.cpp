// The example forest's ten-year run (examples/README.md), made as the README makes it,
// with daily output and with output every fifth day: its annual summary, and its fit to
// the synthetic observations made from it (examples/observed.csv).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/annual_summary.h"
#include "analysis/fit_statistics.h"
#include "analysis/objectives.h"
#include "cli/runner.h"
#include "engine/simulation.h"
#include "fileio/observation_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/support/simulation_test.h"
#include "tests/support/temp_folder.h"

namespace fex {
namespace {

constexpr int kYears = 10;

class ExampleRun : public testing::SimulationTest {
protected:
    static void SetUpTestSuite() {
        folder_ = std::make_unique<testing::TempFolder>();
        // The runner runs a model of its own; the columns are read with a started model's definitions.
        const auto sim = std::make_unique<Simulation>();
        StartUp(*sim);
        daily_ = std::make_unique<OutputColumnTable>(Run(sim->model, "daily.out", "1"));
        fifthDay_ = std::make_unique<OutputColumnTable>(Run(sim->model, "fifth.out", "5"));
    }
    static void TearDownTestSuite() {
        daily_.reset();
        fifthDay_.reset();
        folder_.reset();
    }

    static OutputColumnTable Run(const ModelData& model, const std::string& name, const std::string& outputStep) {
        const std::string examples = std::string(FEX_SOURCE_DIR) + "/examples/";
        const std::string output = folder_->File(name);
        std::ostringstream out, err;
        const int status = RunFromCommandLine(
            "fexrun",
            {"--par", examples + "temperate-deciduous.par", "--drivers", examples + "temperate-deciduous.drr", "--output",
             output, "--start", "1", "--stop", "3650", "--reset-states", "365", "--output-step", outputStep, "--quiet"},
            BuildVariant::Full, out, err, false);
        EXPECT_EQ(status, ExitCompleted) << err.str();
        std::vector<std::string> keep = AnnualSummarySymbols();
        keep.push_back("Cf");
        return ReadOutputColumnTable(output, model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars,
                                     keep);
    }

    static double Total(const AnnualRecord& r, std::string_view symbol) {
        const auto totals = AnnualTotals();
        for (std::size_t k = 0; k < totals.size(); ++k) {
            if (totals[k].symbol == symbol) return r.totals[k];
        }
        ADD_FAILURE() << symbol;
        return 0;
    }

    static double TenYearMean(const AnnualSummary& s, std::string_view symbol) {
        double sum = 0;
        for (const AnnualRecord& r : s.years) sum += Total(r, symbol);
        return sum / static_cast<double>(s.years.size());
    }

    static inline std::unique_ptr<testing::TempFolder> folder_;
    static inline std::unique_ptr<OutputColumnTable> daily_;
    static inline std::unique_ptr<OutputColumnTable> fifthDay_;
};

TEST_F(ExampleRun, TenYearsWhoseBalancesCloseWithinABillionth) {
    ASSERT_EQ(daily_->RowCount(), static_cast<std::size_t>(kYears * 365 + 1));
    const AnnualSummary s = SummariseYears(*daily_, {.yearLength = 365, .resetEvery = 365});
    ASSERT_EQ(s.years.size(), static_cast<std::size_t>(kYears));
    double worst = 0;
    for (const AnnualRecord& r : s.years) {
        EXPECT_TRUE(r.complete) << r.year;
        EXPECT_EQ(r.startTime, 365.0 * (r.year - 1));
        EXPECT_EQ(r.endTime, 365.0 * r.year);
        for (const BalanceCheck* b : {&r.carbon, &r.nitrogen, &r.water}) {
            EXPECT_GT(b->grossFlux, 0.5) << "year " << r.year;
            EXPECT_LE(std::fabs(b->residual), 1e-9 * b->grossFlux) << "year " << r.year;
            EXPECT_FALSE(b->flagged) << "year " << r.year;
            worst = std::max(worst, std::fabs(b->residual) / b->grossFlux);
        }
        // Each year's total is what the cumulative state holds in the row before the reset,
        // less its start value.
        const auto psT = daily_->Values("PsT");
        EXPECT_EQ(Total(r, "PsT"), psT[static_cast<std::size_t>(365 * r.year)] - psT[0]) << r.year;
    }
    std::printf("[ residuals ] largest yearly |residual| / gross flux: %.2e\n", worst);

    // The figures of examples/README.md, to the digits it gives them.
    EXPECT_NEAR(TenYearMean(s, "PsT"), 1551, 0.5);
    EXPECT_NEAR(TenYearMean(s, "NPPT"), 694, 0.5);
    EXPECT_NEAR(TenYearMean(s, "NepT"), 2, 0.5);
    EXPECT_NEAR(TenYearMean(s, "PptT"), 1226, 0.5);
    EXPECT_NEAR(TenYearMean(s, "EtT"), 498, 0.5);
    EXPECT_NEAR(TenYearMean(s, "QgT"), 665, 0.5);
    EXPECT_NEAR(TenYearMean(s, "UNT"), 11.4, 0.05);
    EXPECT_NEAR(TenYearMean(s, "DnT"), 0.80, 0.005);
    EXPECT_NEAR(TenYearMean(s, "UnfixT"), 0.04, 0.005);
    EXPECT_NEAR(TenYearMean(s, "QnT"), 0.68, 0.005);
}

// Rows every fifth day still meet every reset (365 = 73 × 5), so the years come out the same.
TEST_F(ExampleRun, CoarserOutputGivesTheSameYears) {
    ASSERT_EQ(fifthDay_->RowCount(), static_cast<std::size_t>(kYears * 73 + 1));
    const AnnualSummary daily = SummariseYears(*daily_, {.yearLength = 365, .resetEvery = 365});
    const AnnualSummary coarse = SummariseYears(*fifthDay_, {.yearLength = 365, .resetEvery = 365});
    ASSERT_EQ(coarse.years.size(), daily.years.size());
    for (std::size_t y = 0; y < daily.years.size(); ++y) {
        EXPECT_EQ(coarse.years[y].totals, daily.years[y].totals) << "year " << y + 1;
        EXPECT_EQ(coarse.years[y].carbon.residual, daily.years[y].carbon.residual) << "year " << y + 1;
    }
    // Resets the rows do not meet (every 364 days, rows every fifth day): the summary says
    // so rather than guess.
    EXPECT_THROW(SummariseYears(*fifthDay_, {.yearLength = 365, .resetEvery = 364}), Exception);
}

// Kept columns come out in the order asked for, with the values of their own columns.
TEST_F(ExampleRun, ReadsTheChosenColumnsOfTheOutputFile) {
    const std::string file = folder_->File("fifth.out");
    const OutputColumnTable all =
        ReadOutputColumnTable(file, model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars);
    ASSERT_EQ(all.Columns().size(), static_cast<std::size_t>(model.ModelDef.NumDrivers + model.ModelDef.NumProcesses));
    const std::vector<std::string> keep{"NTE", "Ppt", "Cf"};
    const OutputColumnTable some =
        ReadOutputColumnTable(file, model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars, keep);
    ASSERT_EQ(some.Columns().size(), 3u);
    EXPECT_EQ(some.Columns()[0].symbol, "NTE");
    EXPECT_EQ(some.Columns()[0].units, "g N m-2 ground");
    EXPECT_EQ(some.FindColumn("Ca"), nullptr);
    EXPECT_EQ(some.RowCount(), all.RowCount());
    for (const std::string& symbol : keep) {
        const auto a = all.Values(symbol);
        const auto b = some.Values(symbol);
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << symbol;
    }
    EXPECT_NE(all.Values("Cf")[100], all.Values("Ppt")[100]);
    const std::vector<std::string> unknown{"Cf", "Height"};
    EXPECT_THROW(
        ReadOutputColumnTable(file, model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars, unknown),
        Exception);
}

// The observations are the run plus noise of the standard deviation they state, so the
// weighted squares average about one per observation, and the run matches them well.
TEST_F(ExampleRun, FitsTheObservationsMadeFromIt) {
    const ObservationSet set =
        ReadObservationFile(std::string(FEX_SOURCE_DIR) + "/examples/observed.csv",
                            OutputColumnsOf(model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars));
    ASSERT_EQ(set.series.size(), 3u);
    for (const char* symbol : {"Cf", "Wr", "NepT"}) {
        const ObservedSeries* obs = set.Find(symbol);
        ASSERT_NE(obs, nullptr) << symbol;
        const FitPairs pairs = PairWithSimulation(daily_->Times(), daily_->Values(symbol), obs->times, obs->values, obs->sd);
        const FitStatistics s = ComputeFitStatistics(pairs);
        const double wss = *ObjectiveValue(ObjectiveKind::Wss, pairs);
        std::printf("[ fit ] %-4s n %zu  bias %.3g  RMSE %.3g  NSE %.3f  R2 %.3f  KGE %.3f  wss/n %.3f\n", symbol, s.n,
                    *s.bias, *s.rmse, *s.nse, *s.r2, *s.kge, wss / static_cast<double>(s.n));
        EXPECT_EQ(s.n, obs->times.size()) << symbol;
        EXPECT_GT(s.n, 400u) << symbol;
        if (obs->HasSd()) {
            EXPECT_NEAR(wss / static_cast<double>(s.n), 1.0, 0.2) << symbol;
        }
    }
}

}  // namespace
}  // namespace fex

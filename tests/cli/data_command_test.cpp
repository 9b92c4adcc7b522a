/*
 * Runs the data command in-process and checks its exit status, its messages and the files it
 * leaves. The first tests cover the help text and a table of refusals. The last follows a whole
 * workflow: site weather becomes a driver file and tower data an observation file, the model runs
 * on the drivers, and the fit of its output to the observations is computed. Each step of it reads
 * a file that an earlier step wrote, so their order matters.
 */
#include "cli/data_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "analysis/observed_fit.h"
#include "cli/runner.h"
#include "equations/model_definitions.h"
#include "fileio/observation_file.h"
#include "fileio/output_columns.h"
#include "fileio/output_table.h"
#include "tests/support/temp_folder.h"

namespace fex::cli {
namespace {

using fex::testing::ReadText;
using fex::testing::TempFolder;
using fex::testing::WriteText;

// FEX_SOURCE_DIR comes from the build as a string literal, so the examples are found whatever the
// working directory.
const std::string Examples = std::string(FEX_SOURCE_DIR) + "/examples/";

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

// Both streams are captured, so a test can tell results from error messages.
Outcome Data(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = RunDataCommand("fexdata", args, out, err);
    return {status, out.str(), err.str()};
}

TEST(DataCommand, HelpListsTheCommandsAndTheirRules) {
    const Outcome all = Data({"--help"});
    EXPECT_EQ(all.status, DataOk);
    EXPECT_NE(all.out.find("drivers"), std::string::npos);
    EXPECT_NE(all.out.find("observations"), std::string::npos);
    const Outcome drivers = Data({"drivers", "--help"});
    EXPECT_NE(drivers.out.find("Gaps of up to 3 days"), std::string::npos);
    EXPECT_NE(drivers.out.find("3/4"), std::string::npos);
    // With no command at all, or an unknown one, the status is that of wrong usage and not of a
    // failed conversion.
    EXPECT_EQ(Data({}).status, DataUsage);
    EXPECT_EQ(Data({"export"}).status, DataUsage);
}

TEST(DataCommand, RefusesBadCommandLinesAndWritesNothing) {
    TempFolder folder;
    const std::string daymet = Examples + "site/daymet_site.csv";
    const std::string copy = folder.File("daymet.csv");
    // The case that names its input as its output works on this copy, so the example in the source
    // tree is not at risk.
    WriteText(copy, ReadText(daymet));
    const std::string out = folder.File("site.drr");
    // Each case gives the arguments, the status and a piece of the error text. DataUsage stands
    // for a command line that cannot be carried out as written, DataFailed for one that is well
    // formed but whose input does not suffice. The Daymet file has no soil temperature, for
    // example, so the conversion fails until an option says where to take it from.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* expected;
    } cases[] = {
        {{"drivers", daymet, "--output", out}, DataUsage, "--from daymet|fluxnet|cf is required"},
        {{"drivers", "--from", "csv", daymet, "--output", out}, DataUsage, "--from csv is not a source"},
        {{"drivers", "--from", "daymet", daymet}, DataUsage, "--output SITE.drr is required"},
        {{"drivers", "--from", "daymet", "--output", out}, DataUsage, "no input file"},
        {{"drivers", "--from", "daymet", daymet, "--output", out, "--start", "2019-02-30"}, DataUsage,
         "--start '2019-02-30' is no date"},
        {{"drivers", "--from", "daymet", daymet, "--output", out, "--co2", "400", "--co2-file", daymet}, DataUsage,
         "not both"},
        {{"drivers", "--from", "daymet", daymet, "--output", out, "--wind", "3"}, DataUsage, "unknown option --wind"},
        {{"drivers", "--from", "daymet", copy, "--output", copy, "--co2", "400"}, DataUsage,
         "the output file is the input file"},
        {{"drivers", "--from", "fluxnet", daymet, "--output", out, "--co2", "400"}, DataFailed,
         "line 1: this is a Daymet file, not one of the FLUXNET format"},
        {{"drivers", "--from", "daymet", daymet, "--output", out}, DataFailed, "no soil temperature"},
        {{"observations", "--from", "daymet", daymet, "--output", out}, DataUsage, "observations come from fluxnet"},
        {{"observations", "--from", "fluxnet", daymet, "--output", out, "--min-quality", "2"}, DataUsage,
         "--min-quality '2'"},
    };
    for (const Case& c : cases) {
        const Outcome o = Data(c.args);
        EXPECT_EQ(o.status, c.status) << c.expected << "\n" << o.err;
        EXPECT_NE(o.err.find(c.expected), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.expected;
        // The record written beside the drivers, named by adding .json, must be absent too.
        EXPECT_FALSE(std::filesystem::exists(out + ".json")) << c.expected;
    }
    // The refused case that would have overwritten its own input left it unchanged.
    EXPECT_EQ(ReadText(copy), ReadText(daymet));
}

// The site example as a new user takes it: drivers from Daymet, a run with the annual
// reset, the tower's daily fluxes fitted to it.
TEST(DataCommand, TheExampleSiteRunsAndItsObservationsMeetTheRun) {
    TempFolder folder;
    const std::string drivers = folder.File("site.drr");
    const std::string observations = folder.File("site_obs.csv");
    const std::string output = folder.File("site.out");
    // Daymet gives weather only, so carbon dioxide, nitrogen deposition and the source of soil
    // temperature are set as options.
    const Outcome d = Data({"drivers", "--from", "daymet", Examples + "site/daymet_site.csv", "--output", drivers,
                            "--co2", "410", "--nh4-deposition", "0.35", "--no3-deposition", "0.45",
                            "--soil-temperature-from", "air"});
    ASSERT_EQ(d.status, DataOk) << d.err;
    // Two years of 365 days: 2020 has a February 29, which is dropped to fit the model's calendar,
    // as the next check confirms.
    EXPECT_NE(d.out.find("730 days, 2019-01-01 to 2020-12-31"), std::string::npos) << d.out;
    EXPECT_NE(d.out.find("leap days dropped: 1"), std::string::npos) << d.out;
    const Outcome o = Data({"observations", "--from", "fluxnet", Examples + "site/tower_halfhourly.csv", "--output",
                            observations, "--min-quality", "0.5"});
    ASSERT_EQ(o.status, DataOk) << o.err;

    std::ostringstream out, err;
    // Covers the 730 days of drivers, with the yearly totals set back every 365 days; the fit
    // below has to use the same interval.
    const int run = RunFromCommandLine("fexrun",
                                       {"--par", Examples + "temperate-deciduous.par", "--drivers", drivers, "--output",
                                        output, "--start", "1", "--stop", "730", "--reset-states", "365"},
                                       BuildVariant::Full, out, err, false);
    ASSERT_EQ(run, 0) << err.str();

    ModelData model;
    ModelDefinitions(model);
    // The observation file is read against the model's output columns, so its symbols are those
    // the run's table uses.
    const ObservationSet set =
        ReadObservationFile(observations, OutputColumnsOf(model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars));
    const ShownOutputTable table = ReadOutputTable(model, output, OutputTableColumns(model));
    ASSERT_TRUE(table.failure.empty()) << table.failure;
    // The measure is part of the lookup: the tower's values are totals for a day, while the NepT
    // column accumulates.
    const ObservedSeries* nep = set.Find("NepT", ObservedMeasure::DailyChange);
    ASSERT_NE(nep, nullptr);
    // The position in the symbol list is the column index. A missing symbol gives the end of the
    // list, which the next line turns down.
    const auto column = std::find(table.symbols.begin(), table.symbols.end(), "NepT") - table.symbols.begin();
    ASSERT_LT(column, table.ColumnCount());
    // Column 0 holds the times. The 365 matches --reset-states, so the change over day 366 is
    // counted from zero and not from the total reached on day 365.
    const ColumnFit fit = FitColumn(ColumnValues(table, 0), ColumnValues(table, static_cast<int>(column)), *nep, 365);
    EXPECT_TRUE(fit.problem.empty()) << fit.problem;
    // No observation was left out: each met a whole simulated day and had a value.
    EXPECT_EQ(fit.statistics.n, nep->times.size());
    ASSERT_TRUE(fit.statistics.rmse);
    EXPECT_TRUE(std::isfinite(*fit.statistics.rmse));
}

}  // namespace
}  // namespace fex::cli

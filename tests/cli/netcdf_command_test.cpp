/*
 * Exports the output of a real model run as netCDF through the command, then opens the result with
 * the netCDF library. The fixture makes a fresh ten-day run before each test, and the tests vary
 * the options, the record beside the driver file or the run itself. What is followed is how days
 * get their dates, how inputs are recorded with their digests, and what happens on bad input.
 * Status 2 answers a command line that cannot be used, status 1 a file that cannot.
 */
#include "cli/netcdf_command.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fileio/file_digest.h"
#include "fileio/output_table.h"
#include "runner_fixture.h"

namespace fex::testing {
namespace {

struct DataOutcome {
    int status;
    std::string out;
    std::string err;
};

// Passes a made-up program version, so the test can find exactly that text in the file.
DataOutcome Netcdf(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = NetcdfCommand("fexdata", args, "1.2.3", out, err);
    return {status, out.str(), err.str()};
}

// A ten-day run of the realistic forest, then its output file as netCDF.
class NetcdfCommandTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        SetUpFiles(10);
        const RunnerOutcome run = RunProgram(
            {"--par", parFile, "--drivers", driverFile, "--output", outputFile, "--start", "1", "--stop", "10"});
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without an
        // output file.
        ASSERT_EQ(run.status, 0) << run.err;
        // Just the path: nothing exists there until a test's own call writes it, which the refusal
        // tests rely on.
        netcdfFile = folder.File("run.nc");
    }

    std::string netcdfFile;
};

TEST_F(NetcdfCommandTest, EveryColumnGoesOutInFullPrecisionWithItsInputs) {
    const DataOutcome result = Netcdf({outputFile, "--output", netcdfFile, "--start", "2003-07-01", "--par", parFile,
                                       "--drivers", driverFile, "--site", "test plot", "--latitude", "42.53"});
    ASSERT_EQ(result.status, 0) << result.err;

    std::vector<std::vector<double>> rows;
    ForEachOutputRow(model, outputFile, [&rows](const double* row) {
        // Copies the row's 229 columns, time included, for comparison after the reading is over.
        rows.emplace_back(row, row + 229);
        return true;
    });
    // Ten days and the row of initial states before them.
    ASSERT_EQ(rows.size(), 11u);
    const ShownOutputTable columns = OutputTableColumns(model);
    ASSERT_EQ(columns.ColumnCount(), 229);

    int nc = -1;
    ASSERT_EQ(nc_open(netcdfFile.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    // One value per row; the same buffer serves each variable in turn, since all have the length
    // of the time dimension.
    std::vector<double> values(rows.size());
    int var = -1;
    ASSERT_EQ(nc_inq_varid(nc, "time", &var), NC_NOERR);
    ASSERT_EQ(nc_get_var_double(nc, var, values.data()), NC_NOERR);
    // Day 1 is the start date, so the file counts from 0 and the initial row, at model time 0,
    // stands at -1.
    for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(values[r], rows[r][0] - 1);
    for (std::size_t k = 1; k < 229; ++k) {
        ASSERT_EQ(nc_inq_varid(nc, columns.symbols[k].c_str(), &var), NC_NOERR) << columns.symbols[k];
        ASSERT_EQ(nc_get_var_double(nc, var, values.data()), NC_NOERR);
        // Exact equality: a value rounded on its way through text or single precision would fail.
        for (std::size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(values[r], rows[r][k]) << columns.symbols[k];
    }
    const auto global = [nc](const char* name) {
        std::size_t length = 0;
        if (nc_inq_attlen(nc, NC_GLOBAL, name, &length) != NC_NOERR) return std::string("<none>");
        std::string text(length, '\0');
        nc_get_att_text(nc, NC_GLOBAL, name, text.data());
        return text;
    };
    EXPECT_EQ(global("parameter_file"), parFile);
    EXPECT_EQ(global("parameter_file_sha256"), Sha256OfFile(parFile));
    EXPECT_EQ(global("driver_file_sha256"), Sha256OfFile(driverFile));
    // The model output is recorded as an input too, so the export can be traced to the very file
    // it came from.
    EXPECT_EQ(global("model_output_file_sha256"), Sha256OfFile(outputFile));
    EXPECT_EQ(global("program_version"), "1.2.3");
    EXPECT_EQ(global("site_name"), "test plot");
    // A latitude without a longitude places no time series.
    EXPECT_EQ(global("featureType"), "<none>");
    nc_close(nc);
}

std::string TextAttribute(int nc, int var, const char* name) {
    std::size_t length = 0;
    if (nc_inq_attlen(nc, var, name, &length) != NC_NOERR) return "<none>";
    std::string text(length, '\0');
    nc_get_att_text(nc, var, name, text.data());
    return text;
}

// A driver file made from site data carries its first day's date and its site into the
// export; the command line's own --start wins, and a broken record is refused by name.
TEST_F(NetcdfCommandTest, TheDriverFilesRecordPlacesTheDays) {
    // The record is found by its name, the driver file's with .json added. Its longitude is null,
    // which has to count as not given and not as zero.
    WriteText(driverFile + ".json",
              R"({"start": "2010-06-01", "site": {"name": "US-Xyz", "latitude": 45.5, "longitude": null}})");
    // No --start here, so the date can come from the record alone.
    ASSERT_EQ(Netcdf({outputFile, "--output", netcdfFile, "--drivers", driverFile}).status, 0);
    int nc = -1;
    ASSERT_EQ(nc_open(netcdfFile.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    int time = -1;
    nc_inq_varid(nc, "time", &time);
    EXPECT_EQ(TextAttribute(nc, time, "units"), "days since 2010-06-01 00:00:00");
    EXPECT_EQ(TextAttribute(nc, NC_GLOBAL, "site_name"), "US-Xyz");
    int lat = -1;
    int lon = -1;
    // The latitude is written even though the longitude is missing.
    EXPECT_EQ(nc_inq_varid(nc, "lat", &lat), NC_NOERR);
    EXPECT_NE(nc_inq_varid(nc, "lon", &lon), NC_NOERR);
    nc_close(nc);

    // Writes over the first export, which was closed above; the record still says 2010, so the
    // option has to win.
    ASSERT_EQ(Netcdf({outputFile, "--output", netcdfFile, "--drivers", driverFile, "--start", "1999-01-01"}).status, 0);
    ASSERT_EQ(nc_open(netcdfFile.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    nc_inq_varid(nc, "time", &time);
    EXPECT_EQ(TextAttribute(nc, time, "units"), "days since 1999-01-01 00:00:00");
    nc_close(nc);

    // Without this the earlier export would still be there, and the last check could not show that
    // the refused call wrote nothing.
    std::filesystem::remove(netcdfFile);
    // Cut off in the middle, so it is not valid JSON.
    WriteText(driverFile + ".json", "{\"start\": 2010");
    const DataOutcome broken = Netcdf({outputFile, "--output", netcdfFile, "--drivers", driverFile});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find(driverFile + ".json"), std::string::npos) << broken.err;
    EXPECT_FALSE(std::filesystem::exists(netcdfFile));
}

// The initial states of a run that did not start on day 1 have no date: only the days are kept.
TEST_F(NetcdfCommandTest, TheInitialRowOfALaterStartIsLeftOut) {
    // Replaces the fixture's output with a run of days 3 to 6, whose first row is the initial
    // states.
    const RunnerOutcome run = RunProgram(
        {"--par", parFile, "--drivers", driverFile, "--output", outputFile, "--start", "3", "--stop", "6"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Netcdf({outputFile, "--output", netcdfFile}).status, 0);
    int nc = -1;
    ASSERT_EQ(nc_open(netcdfFile.c_str(), NC_NOWRITE, &nc), NC_NOERR);
    int dim = -1;
    std::size_t length = 0;
    // The length is taken from the file instead of being assumed, so a row too many would show up
    // in the comparison.
    nc_inq_dimid(nc, "time", &dim);
    nc_inq_dimlen(nc, dim, &length);
    std::vector<double> times(length);
    int var = -1;
    nc_inq_varid(nc, "time", &var);
    nc_get_var_double(nc, var, times.data());
    nc_close(nc);
    // Days 3 to 6 counted from day 1 as 0. The initial row would have added a -1 in front.
    EXPECT_EQ(times, (std::vector<double>{2, 3, 4, 5}));
}

// Each refusal names the file at fault and writes nothing: neither the output nor a
// partial copy beside it, and the inputs stay as they were.
TEST_F(NetcdfCommandTest, BadInputIsRefusedNamingTheFileAndNothingIsWritten) {
    // Kept for comparison after each refusal, as one case aims the export at this very file.
    const std::string before = ReadText(outputFile);
    const std::string headerOnly = folder.File("header.out");
    // The inner find gives the end of the first line and the outer one the end of the second; the
    // + 1 keeps that line break. What remains is two lines of header without a row of data.
    WriteText(headerOnly, before.substr(0, before.find('\n', before.find('\n') + 1) + 1));
    // The same file as outputFile but spelled with a dot step in the path, so comparing the two
    // names as text would not notice it.
    const std::string sameOutput = (std::filesystem::path(folder.File(".")) / "run.out").string();
    const struct Case {
        std::vector<std::string> args;
        int status;
        // Text the error message must contain: the file at fault, or the option when the command
        // line is wrong.
        std::string named;
    } cases[] = {
        {{outputFile, "--output", sameOutput}, 2, sameOutput},
        {{outputFile, "--output", driverFile, "--drivers", driverFile}, 2, driverFile},
        {{driverFile, "--output", netcdfFile}, 1, driverFile},
        {{parFile, "--output", netcdfFile}, 1, parFile},
        {{headerOnly, "--output", netcdfFile}, 1, headerOnly},
        {{folder.File("none.out"), "--output", netcdfFile}, 1, folder.File("none.out")},
        {{outputFile, "--output", netcdfFile, "--par", folder.File("none.par")}, 1, folder.File("none.par")},
        {{outputFile, "--output", netcdfFile, "--start", "2004-02-29"}, 2, "2004-02-29"},
        {{outputFile, "--output", netcdfFile, "--latitude", "91"}, 2, "--latitude"},
        {{outputFile, "--output", netcdfFile, "--longitude", "east"}, 2, "--longitude"},
        {{outputFile}, 2, "--output"},
        {{outputFile, "--output", netcdfFile, "--colour", "red"}, 2, "--colour"},
        {{folder.Path().string(), "--output", netcdfFile}, 1, "study.toml"},
    };
    for (const Case& c : cases) {
        const DataOutcome result = Netcdf(c.args);
        EXPECT_EQ(result.status, c.status) << c.args[0] << " " << result.err;
        EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
        // Checked after each case, so a file written by one cannot be blamed on another.
        EXPECT_FALSE(std::filesystem::exists(netcdfFile)) << result.err;
        EXPECT_EQ(ReadText(outputFile), before);
    }
    // Run once after all the cases, since a partial copy left by any of them would still be in the
    // folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        EXPECT_EQ(entry.path().filename().string().find(".partial"), std::string::npos) << entry.path();
    }
}

}  // namespace
}  // namespace fex::testing

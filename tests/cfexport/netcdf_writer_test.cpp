/*
 * Writes small datasets to netCDF files in a temporary folder and reads them back through the
 * netCDF C library, not through the writer's own code. One dataset holds plain time series,
 * another adds a quantile dimension and a site. The tests compare values bit for bit and check the
 * CF attributes next to the model's own names and units. The last test checks that a failed write
 * leaves the folder as it was.
 */
#include "cfexport/netcdf_writer.h"

#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "tests/support/temp_folder.h"

namespace fex::cf {
namespace {

using fex::testing::ReadText;
using fex::testing::TempFolder;
using fex::testing::WriteText;

// The file as the netCDF library reads it back.
class NetcdfReader {
public:
    // A failed open is reported as a test failure but does not stop the test, so later reads then
    // fail as well.
    explicit NetcdfReader(const std::string& name) { EXPECT_EQ(nc_open(name.c_str(), NC_NOWRITE, &id_), NC_NOERR); }
    ~NetcdfReader() { nc_close(id_); }

    int Var(const std::string& name) const {
        int var = -1;
        EXPECT_EQ(nc_inq_varid(id_, name.c_str(), &var), NC_NOERR) << name;
        return var;
    }
    // Unlike Var, a missing variable is an answer here and not a test failure, so a test can ask
    // for absence.
    bool Has(const std::string& name) const {
        int var = -1;
        return nc_inq_varid(id_, name.c_str(), &var) == NC_NOERR;
    }
    std::string Text(int var, const char* name) const {
        std::size_t length = 0;
        if (nc_inq_attlen(id_, var, name, &length) != NC_NOERR) return "<none>";
        std::string text(length, '\0');
        EXPECT_EQ(nc_get_att_text(id_, var, name, text.data()), NC_NOERR);
        return text;
    }
    std::string Text(const std::string& var, const char* name) const { return Text(Var(var), name); }
    // The library reads the whole variable into the buffer without knowing its size, so count must
    // be the variable's full number of values: times alone, or times multiplied by quantiles.
    std::vector<double> Values(const std::string& name, std::size_t count) const {
        std::vector<double> values(count);
        EXPECT_EQ(nc_get_var_double(id_, Var(name), values.data()), NC_NOERR);
        return values;
    }
    // Names come in storage order, slowest varying first, so the result also shows how the values
    // are laid out.
    std::vector<std::string> Dimensions(const std::string& name) const {
        int count = 0;
        const int var = Var(name);
        nc_inq_varndims(id_, var, &count);
        std::vector<int> ids(static_cast<std::size_t>(count));
        nc_inq_vardimid(id_, var, ids.data());
        std::vector<std::string> names;
        for (const int dim : ids) {
            // NC_MAX_NAME does not include the terminating zero, hence the extra character.
            char text[NC_MAX_NAME + 1] = {};
            nc_inq_dimname(id_, dim, text);
            names.emplace_back(text);
        }
        return names;
    }

private:
    int id_ = -1;
};

// The long name is derived from the symbol so that a test can tell the two attributes apart.
SeriesVariable Series(const std::string& symbol, const std::string& units, std::vector<double> values) {
    SeriesVariable s;
    s.name = symbol;
    s.longName = "long " + symbol;
    s.modelSymbol = symbol;
    s.modelUnits = units;
    s.values = std::move(values);
    return s;
}

// The variables cover four cases: units with a CF standard name, water depth, a yearly total, and
// units the vocabulary lacks. The failure test changes one thing at a time in copies of this
// dataset, so it has to be valid as it stands.
Dataset SmallRun() {
    Dataset d;
    d.title = "a run";
    d.programVersion = "9.8.7";
    d.startDate = "2001-03-01";
    d.modelTimes = {1, 2, 3.5};
    // More digits than a float holds and exponents beyond its range, so storing in single
    // precision would show.
    d.variables.push_back(Series("Ps", "g C m-2 day-1", {0.1234567890123456, -2.5e-300, 1e300}));
    d.variables.push_back(Series("Wr", "mm H2O", {100, 101, 102}));
    d.variables.push_back(Series("NepT", "g C m-2 yr-1", {1, 2, 3}));
    d.variables.push_back(Series("Xq", "no such units", {4, 5, 6}));
    d.inputs.push_back({"parameter_file", "forest.par", "ab12"});
    return d;
}

TEST(NetcdfWriter, SeriesKeepEveryBitAndCarryTheirCfDescription) {
    TempFolder dir;
    const std::string name = dir.File("run.nc");
    WriteNetcdf(SmallRun(), name);

    const NetcdfReader nc(name);
    // Model day 1 is the start date itself, so the file holds the model time minus 1: 1, 2, 3.5
    // become 0, 1, 2.5.
    EXPECT_EQ(nc.Values("time", 3), (std::vector<double>{0, 1, 2.5}));
    EXPECT_EQ(nc.Text("time", "units"), "days since 2001-03-01 00:00:00");
    EXPECT_EQ(nc.Text("time", "calendar"), "noleap");
    EXPECT_EQ(nc.Values("Ps", 3), (std::vector<double>{0.1234567890123456, -2.5e-300, 1e300}));
    EXPECT_EQ(nc.Text("Ps", "units"), "g m-2 day-1");
    EXPECT_EQ(nc.Text("Ps", "standard_name"), "gross_primary_productivity_of_biomass_expressed_as_carbon");
    EXPECT_EQ(nc.Text("Ps", "model_symbol"), "Ps");
    EXPECT_EQ(nc.Text("Ps", "model_units"), "g C m-2 day-1");
    EXPECT_EQ(nc.Text("Ps", "long_name"), "long Ps");
    // A millimetre of water over a square metre weighs one kilogram, so the units change while the
    // numbers stay.
    EXPECT_EQ(nc.Text("Wr", "units"), "kg m-2");
    EXPECT_EQ(nc.Text("Wr", "standard_name"), "mass_content_of_water_in_soil");
    // A yearly total so far is an amount, and says what it accumulates.
    EXPECT_EQ(nc.Text("NepT", "units"), "g m-2");
    EXPECT_NE(nc.Text("NepT", "comment").find("accumulated since the last reset"), std::string::npos);
    EXPECT_EQ(nc.Text("NepT", "standard_name"), "<none>");
    // Units the vocabulary does not know are left out rather than guessed; the model's stay.
    EXPECT_EQ(nc.Text("Xq", "units"), "<none>");
    EXPECT_EQ(nc.Text("Xq", "model_units"), "no such units");
    EXPECT_EQ(nc.Text(NC_GLOBAL, "Conventions"), "CF-1.8");
    EXPECT_EQ(nc.Text(NC_GLOBAL, "program_version"), "9.8.7");
    EXPECT_EQ(nc.Text(NC_GLOBAL, "parameter_file"), "forest.par");
    // An input given as name, file and digest becomes two attributes, the second with _sha256
    // added to its name.
    EXPECT_EQ(nc.Text(NC_GLOBAL, "parameter_file_sha256"), "ab12");
    EXPECT_EQ(nc.Text(NC_GLOBAL, "featureType"), "<none>");
    EXPECT_FALSE(nc.Has("lat"));
}

TEST(NetcdfWriter, QuantilesAreADimensionAndTheSiteItsCoordinates) {
    TempFolder dir;
    const std::string name = dir.File("q.nc");
    Dataset d = SmallRun();
    d.variables.clear();
    d.quantiles = {0.05, 0.5, 0.95};
    // Nine values for three times and three quantiles, with the quantiles of one time next to each
    // other. The NAN at index 7 is time 3.5, quantile 0.5.
    SeriesVariable q = Series("Cf", "g C m-2 ground", {1, 2, 3, 4, 5, 6, 7, NAN, 9});
    q.perQuantile = true;
    d.variables.push_back(q);
    d.site = {"Harvard edge", 42.5, -72.2};
    WriteNetcdf(d, name);

    const NetcdfReader nc(name);
    EXPECT_EQ(nc.Dimensions("Cf"), (std::vector<std::string>{"time", "quantile"}));
    const std::vector<double> values = nc.Values("Cf", 9);
    // Index 5 is 1 * 3 + 2: second time, third quantile.
    EXPECT_EQ(values[5], 6);  // time 2, quantile 0.95
    EXPECT_TRUE(std::isnan(values[7]));
    EXPECT_EQ(nc.Values("quantile", 3), d.quantiles);
    EXPECT_EQ(nc.Values("lat", 1), std::vector<double>{42.5});
    EXPECT_EQ(nc.Values("lon", 1), std::vector<double>{-72.2});
    EXPECT_EQ(nc.Text("Cf", "coordinates"), "lat lon site");
    EXPECT_EQ(nc.Text("lat", "units"), "degrees_north");
    EXPECT_EQ(nc.Text("site", "cf_role"), "timeseries_id");
    EXPECT_EQ(nc.Text(NC_GLOBAL, "featureType"), "timeSeries");
}

// A refused dataset, or one the library refuses part-way, leaves the file that was there
// and no half-written copy beside it.
TEST(NetcdfWriter, AFailedWriteLeavesNothingBehind) {
    TempFolder dir;
    const std::string name = dir.File("kept.nc");
    WriteText(name, "what was there");
    Dataset tooShort = SmallRun();
    // One value fewer than there are times.
    tooShort.variables[1].values.pop_back();
    Dataset leapDay = SmallRun();
    leapDay.startDate = "2004-02-29";
    Dataset badName = SmallRun();
    // A slash is not allowed in a netCDF name.
    badName.variables[2].name = "no/slash";
    Dataset twice = SmallRun();
    // Two variables would then share the name Ps.
    twice.variables[2].name = "Ps";
    for (const Dataset* d : {&tooShort, &leapDay, &badName, &twice}) {
        EXPECT_THROW(WriteNetcdf(*d, name), Exception);
        EXPECT_EQ(ReadText(name), "what was there");
        // A single entry means that the old file is there and no temporary one is.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    }
    try {
        WriteNetcdf(badName, name);
    } catch (const Exception& error) {
        // The loop above has shown that this dataset throws; here the message has to name the
        // target file.
        EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace fex::cf

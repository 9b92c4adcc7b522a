/*
 * Checks how ReadCfNetcdf turns CF NetCDF files into days of weather. WriteCf builds a small file
 * in a temporary folder from a list of Variable entries, the reader reads it back, and the tests
 * compare dates, units, daily values and gaps with figures worked out by hand. The refusal test
 * looks for the file's path and the exact complaint in the error, and carries one file on into
 * ConvertToDrivers to see a missing variable reported there.
 */
#include <gtest/gtest.h>
#include <netcdf.h>

#include <cmath>
#include <string>
#include <vector>

#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"
#include "tests/support/temp_folder.h"

namespace fex::site {
namespace {

using fex::testing::TempFolder;

// Describes one data variable for WriteCf. An empty string leaves its attribute out of the file.
// The values run over time first and then site, so with two sites the two values of one time stand
// next to each other.
struct Variable {
    std::string name;
    std::string standardName;
    std::string units;
    std::vector<double> values;
    std::string cellMethods{};
    int sites = 1;  // > 1: a site dimension of that length
};

// ASSERT_EQ returns only from this function, so after a failed NetCDF call WriteCf records the
// failure and still goes on to its next call.
void Check(int status) { ASSERT_EQ(status, NC_NOERR) << nc_strerror(status); }

// A CF file of one time axis and the given variables (time, or time and site), with
// scalar latitude and longitude; with `bounds`, each time ends an interval of one unit.
void WriteCf(const std::string& file, const std::string& timeUnits, const std::string& calendar,
             const std::vector<double>& times, const std::vector<Variable>& variables, bool bounds = false) {
    int id = 0, time = 0, site = 0, timeVar = 0, nv = 0, boundsVar = 0;
    // NC_CLOBBER replaces an existing file, which lets a test write several variants under one
    // name.
    Check(nc_create(file.c_str(), NC_CLOBBER | NC_NETCDF4, &id));
    Check(nc_def_dim(id, "time", times.size(), &time));
    // The dimension is defined in every file with length 2, but only variables with sites > 1 use
    // it. Such a variable needs two values for each time.
    Check(nc_def_dim(id, "site", 2, &site));
    Check(nc_def_var(id, "time", NC_DOUBLE, 1, &time, &timeVar));
    if (bounds) {
        Check(nc_def_dim(id, "nv", 2, &nv));
        const int dims[2] = {time, nv};
        Check(nc_def_var(id, "time_bnds", NC_DOUBLE, 2, dims, &boundsVar));
        // The CF attribute "bounds" on the time variable names the variable that holds the
        // intervals; 9 is the length of "time_bnds" without its terminating zero.
        Check(nc_put_att_text(id, timeVar, "bounds", 9, "time_bnds"));
    }
    Check(nc_put_att_text(id, timeVar, "units", timeUnits.size(), timeUnits.c_str()));
    Check(nc_put_att_text(id, timeVar, "calendar", calendar.size(), calendar.c_str()));
    const auto text = [&](int var, const char* name, const std::string& value) {
        if (!value.empty()) Check(nc_put_att_text(id, var, name, value.size(), value.c_str()));
    };
    int lat = 0, lon = 0;
    Check(nc_def_var(id, "lat", NC_DOUBLE, 0, nullptr, &lat));
    text(lat, "standard_name", "latitude");
    Check(nc_def_var(id, "lon", NC_DOUBLE, 0, nullptr, &lon));
    text(lon, "standard_name", "longitude");
    std::vector<int> ids;
    for (const Variable& v : variables) {
        int var = 0;
        const int dims[2] = {time, site};
        // With one dimension the call reads only dims[0], the time; with two it takes time and
        // site in that order.
        Check(nc_def_var(id, v.name.c_str(), NC_DOUBLE, v.sites > 1 ? 2 : 1, dims, &var));
        text(var, "standard_name", v.standardName);
        text(var, "units", v.units);
        text(var, "cell_methods", v.cellMethods);
        // A value of -9999 in a test's data therefore counts as missing when the file is read.
        const double fill = -9999;
        Check(nc_put_att_double(id, var, "_FillValue", NC_DOUBLE, 1, &fill));
        ids.push_back(var);
    }
    // The definitions have to be complete here. The fill value in particular must be set before
    // its variable receives data.
    Check(nc_enddef(id));
    Check(nc_put_var_double(id, timeVar, times.data()));
    if (bounds) {
        std::vector<double> b;
        // Adds one pair per time, start before end, in the order of the dimensions (time, nv): the
        // times 1 and 2 give 0, 1, 1, 2.
        for (const double t : times) b.insert(b.end(), {t - 1, t});
        Check(nc_put_var_double(id, boundsVar, b.data()));
    }
    const double latitude = 45.25, longitude = -90.5;
    Check(nc_put_var_double(id, lat, &latitude));
    Check(nc_put_var_double(id, lon, &longitude));
    // ids was filled in the order of variables, so index i means the same variable in both.
    for (std::size_t i = 0; i < variables.size(); ++i) Check(nc_put_var_double(id, ids[i], variables[i].values.data()));
    // The file must be closed before the tests read it, so that its data have reached the disk.
    Check(nc_close(id));
}

std::vector<double> Repeat(double v, std::size_t n) { return std::vector<double>(n, v); }

TEST(CfNetcdfReader, MakesDaysOfHoursWithTheUnitsOfTheirAttributes) {
    TempFolder folder;
    const std::string file = folder.File("met.nc");
    std::vector<double> times, kelvin;
    for (int h = 0; h < 48; ++h) {
        times.push_back(h);
        kelvin.push_back(273.15 + (h < 24 ? h : -h));  // day 1: 0 to 23 degC, day 2: -24 to -47
    }
    std::vector<double> rain = Repeat(1e-5, 48);
    // Index 30 is hour 6 of day 2, so 23 valid hours remain there. Summing them without allowing
    // for the gap would give 0.828 instead of 0.864.
    rain[30] = -9999;  // one missing hour of 24 leaves the day
    WriteCf(file, "hours since 2019-06-30 00:00:00", "standard", times,
            {{"tas", "air_temperature", "K", kelvin},
             {"pr", "precipitation_flux", "kg m-2 s-1", rain},
             {"rsds", "surface_downwelling_shortwave_flux_in_air", "W m-2", Repeat(250, 48)},
             {"co2", "mole_fraction_of_carbon_dioxide_in_air", "1e-6", Repeat(410, 48)}});
    const SiteData data = ReadCfNetcdf({file});
    EXPECT_EQ(data.rowsPerDay, 24);
    EXPECT_DOUBLE_EQ(*data.latitude, 45.25);
    EXPECT_DOUBLE_EQ(*data.longitude, -90.5);
    EXPECT_EQ(data.firstDate, (CivilDate{2019, 6, 30}));
    ASSERT_EQ(data.days.size(), 2u);
    // Temperatures are compared with a tolerance because turning kelvin into degrees Celsius
    // rounds.
    EXPECT_NEAR(data.days[0].airTemperatureMax, 23, 1e-12);
    EXPECT_NEAR(data.days[0].airTemperatureMin, 0, 1e-12);
    EXPECT_NEAR(data.days[1].airTemperatureMin, -47, 1e-12);
    EXPECT_NEAR(data.days[0].precipitation, 0.864, 1e-12);  // 1e-5 kg m-2 s-1 x 86400 s
    EXPECT_NEAR(data.days[1].precipitation, 0.864, 1e-12);  // the mean rate of the 23 hours
    EXPECT_NEAR(data.days[0].shortwave, 21.6, 1e-12);       // 250 W m-2 x 86400 s
    EXPECT_TRUE(data.hasCo2);
    EXPECT_DOUBLE_EQ(data.days[0].co2, 410);
    EXPECT_FALSE(data.hasSoilTemperature);
    EXPECT_TRUE(data.missingWeather.empty()) << data.missingWeather;
}

TEST(CfNetcdfReader, TimesStampedAtTheEndOfTheirHourCountForTheDayTheirBoundsStartOn) {
    TempFolder folder;
    const std::string file = folder.File("ends.nc");
    std::vector<double> times, celsius;
    for (int h = 1; h <= 48; ++h) {
        times.push_back(h);
        // The values tell the two days apart: day 1 gets 1 to 24, day 2 gets -25 to -48. If hour
        // 24 slipped into day 2, both maxima would change.
        celsius.push_back(h <= 24 ? h : -h);  // the hour ending at 24:00 is day 1's warmest
    }
    const std::vector<Variable> variables = {{"tas", "air_temperature", "degC", celsius},
                                             {"pr", "precipitation_flux", "mm h-1", Repeat(0.5, 48)},
                                             {"rsds", "surface_downwelling_shortwave_flux_in_air", "W m-2", Repeat(1, 48)}};
    WriteCf(file, "hours since 2019-06-30 00:00:00", "standard", times, variables, true);
    const SiteData bounded = ReadCfNetcdf({file});
    // By its bounds the last hour runs from 47 to 48 and stays in July 1. By its stamp alone it
    // would open a third day.
    ASSERT_EQ(bounded.days.size(), 2u);
    EXPECT_DOUBLE_EQ(bounded.days[0].airTemperatureMax, 24);
    EXPECT_DOUBLE_EQ(bounded.days[1].airTemperatureMax, -25);
    EXPECT_DOUBLE_EQ(bounded.days[0].precipitation, 12);  // 0.5 mm h-1 over the day
    // Without bounds the time is the stamp: 24:00 belongs to the next day.
    WriteCf(file, "hours since 2019-06-30 00:00:00", "standard", times, variables, false);
    EXPECT_DOUBLE_EQ(ReadCfNetcdf({file}).days[0].airTemperatureMax, 23);
}

TEST(CfNetcdfReader, ReadsTheTimeAxisByItsCalendar) {
    TempFolder folder;
    const std::string file = folder.File("daily.nc");
    // Both temperatures carry the standard_name air_temperature, so only cell_methods tells the
    // daily maximum from the minimum.
    const std::vector<Variable> daily = {
        {"tasmax", "air_temperature", "degC", {5, 6, 7}, "time: maximum"},
        {"tasmin", "air_temperature", "degC", {-5, -6, -7}, "time: minimum"},
        {"pr", "precipitation_flux", "mm/day", {1, 2, 3}},
        {"rsds", "surface_downwelling_shortwave_flux_in_air", "W m-2", {100, 100, 100}}};
    // Day 2 after February 27 2020 is February 29 in the standard calendar, March 1 in a
    // calendar without leap days.
    WriteCf(file, "days since 2020-02-27", "standard", {0, 1, 2}, daily);
    SiteData standard = ReadCfNetcdf({file});
    EXPECT_EQ(standard.LastDate(), (CivilDate{2020, 2, 29}));
    EXPECT_DOUBLE_EQ(standard.days[2].airTemperatureMax, 7);
    WriteCf(file, "days since 2020-02-27", "noleap", {0, 1, 2}, daily);
    const SiteData noleap = ReadCfNetcdf({file});
    // Without leap days the times 0, 1, 2 are February 27, February 28 and March 1. The list of
    // days still follows the real calendar, so February 29 takes index 2 as a gap and the file's
    // third value lands at index 3.
    EXPECT_EQ(noleap.LastDate(), (CivilDate{2020, 3, 1}));
    EXPECT_TRUE(std::isnan(noleap.days[2].airTemperatureMax));  // February 29 is no day of the file
    EXPECT_DOUBLE_EQ(noleap.days[3].airTemperatureMin, -7);
    // 365-day years on from the reference: day 365 is the next year's January 1.
    WriteCf(file, "days since 2019-01-01", "365_day", {364, 365, 366}, daily);
    // Time 0 is January 1 2019, so 364 is December 31 2019, and 365 and 366 run on into 2020.
    EXPECT_EQ(ReadCfNetcdf({file}).firstDate, (CivilDate{2019, 12, 31}));
    WriteCf(file, "days since 2019-12-30", "365_day", {0, 1, 2}, daily);
    const SiteData year = ReadCfNetcdf({file});
    // Counting from a date late in the year must also cross into the next one: 0 is December 30, 1
    // is December 31 and 2 is January 1 2020.
    EXPECT_EQ(year.LastDate(), (CivilDate{2020, 1, 1}));
}

TEST(CfNetcdfReader, RefusesWhatItCannotReadNamingTheVariable) {
    TempFolder folder;
    const std::string file = folder.File("bad.nc");
    // Together tas, pr and sw make up a readable file of two times; the cases below each spoil one
    // thing about it.
    const Variable tas{"tas", "air_temperature", "K", {280, 281}};
    const Variable pr{"pr", "precipitation_flux", "kg m-2 s-1", {0, 0}};
    const Variable sw{"rsds", "surface_downwelling_shortwave_flux_in_air", "W m-2", {1, 1}};
    // A case holds what goes into the file and the part of the message it must produce. In
    // "several sites" the four values are two times by two sites.
    struct Case {
        const char* what;
        std::string units, calendar;
        std::vector<double> times;
        std::vector<Variable> variables;
        const char* expected;
    } cases[] = {
        {"units that do not convert", "hours since 2019-01-01", "standard", {0, 1},
         {tas, {"pr", "precipitation_flux", "inches", {0, 0}}, sw},
         "variable 'pr': units 'inches' cannot be converted; expected kg m-2 s-1"},
        {"several sites", "hours since 2019-01-01", "standard", {0, 1},
         {tas, pr, {"rsds", "surface_downwelling_shortwave_flux_in_air", "W m-2", {1, 1, 1, 1}, "", 2}},
         "variable 'rsds': dimension 'site' has 2 entries: several sites"},
        {"times out of order", "hours since 2019-01-01", "standard", {1, 0}, {tas, pr, sw},
         "variable 'time': time 1 comes before time 0"},
        {"a repeated time", "hours since 2019-01-01", "standard", {1, 1}, {tas, pr, sw},
         "variable 'time': time 1 repeats time 0"},
        {"another calendar", "days since 2019-01-01", "360_day", {0, 1}, {tas, pr, sw},
         "variable 'time': calendar '360_day' is not read"},
        {"no reference date", "days", "standard", {0, 1}, {tas, pr, sw}, "variable 'time': units 'days' are no time axis"},
        {"two temperatures", "hours since 2019-01-01", "standard", {0, 1}, {tas, {"tair", "air_temperature", "K", {1, 2}}, pr, sw},
         "variable 'tair': a second variable of standard_name air_temperature"},
    };
    for (const Case& c : cases) {
        WriteCf(file, c.units, c.calendar, c.times, c.variables);
        try {
            ReadCfNetcdf({file});
            // Reached only when the reader accepts the file, since an error jumps past it to the
            // handler.
            ADD_FAILURE() << c.what << ": read";
        } catch (const ESiteDataError& e) {
            // Both the path and the complaint must appear, so that a user who passes several files
            // can tell which one is at fault.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // A file without precipitation reads, and its conversion names what is missing.
    WriteCf(file, "hours since 2019-01-01", "standard", {0, 1}, {tas, sw});
    DriverOptions options;
    // The file has neither CO2 nor soil temperature. Supplying both through the options leaves
    // precipitation as the one thing the conversion can complain about.
    options.co2 = 400;
    options.soilTemperatureFromAir = true;
    try {
        ConvertToDrivers(ReadCfNetcdf({file}), options);
        ADD_FAILURE() << "converted without precipitation";
    } catch (const ESiteDataError& e) {
        EXPECT_NE(std::string(e.what()).find("no variable of standard_name precipitation_flux"), std::string::npos)
            << e.what();
    }
    // Plain text under a NetCDF name must end in the reader's own error type as well.
    testing::WriteText(file, "time,tas\n");
    EXPECT_THROW(ReadCfNetcdf({file}), ESiteDataError);
}

}  // namespace
}  // namespace fex::site

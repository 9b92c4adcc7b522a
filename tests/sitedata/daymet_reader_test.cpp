/*
 * Checks ReadDaymet on small files made of a shared header and rows from DaymetRow. One test
 * follows dates, units and gaps through a leap year, in which Daymet still numbers its days 1 to
 * 365; the other expects an error that names the file and, where there is one, the line. DaymetRow
 * stands outside the unnamed namespace because the driver conversion tests use it too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sitedata/site_readers.h"
#include "tests/support/temp_folder.h"
#include "tests/sitedata/site_fixtures.h"

namespace fex::site {
namespace testing {
// Formats one data row. The day length is fixed at 36000 s, so srad converts to MJ m-2 by the
// factor 0.036, and the values are rounded to two decimals.
std::string DaymetRow(int year, int yday, double prcp, double srad, double tmax, double tmin) {
    char line[200];
    std::snprintf(line, sizeof line, "%d,%d,36000.00,%.2f,%.2f,0.00,%.2f,%.2f,800.00\n", year, yday, prcp, srad, tmax, tmin);
    return line;
}
}  // namespace testing

namespace {

using fex::testing::TempFolder;
using fex::testing::WriteText;
using testing::DaymetHeader;
using testing::DaymetRow;

TEST(DaymetReader, ReadsTheSiteAndMapsDaymetDaysOfALeapYearToDates) {
    TempFolder folder;
    const std::string file = folder.File("site.csv");
    // 2020 is a leap year: Daymet's day 60 is February 29 and its day 365 is December 30.
    WriteText(file, std::string(DaymetHeader) + DaymetRow(2020, 59, 1.0, 100, 5, -1) + DaymetRow(2020, 60, 2.0, 200, 6, -2) +
                        DaymetRow(2020, 61, 3.0, 300, 7, -3) + DaymetRow(2020, 365, 4.0, 250, 1, -4) +
                        DaymetRow(2021, 1, 0.0, 150, 2, -6));
    const SiteData data = ReadDaymet({file});
    EXPECT_DOUBLE_EQ(*data.latitude, 42.5378);
    EXPECT_DOUBLE_EQ(*data.longitude, -72.1715);
    EXPECT_DOUBLE_EQ(*data.elevation, 342);
    EXPECT_EQ(data.firstDate, (CivilDate{2020, 2, 28}));
    EXPECT_EQ(data.LastDate(), (CivilDate{2021, 1, 1}));
    // February 28 is day 59 of 2020, which leaves 308 days to December 31, and January 1 2021
    // makes 309. The index of a day in 2020 is its day of the year minus 59, so December 30, day
    // 365, is at 306.
    ASSERT_EQ(data.days.size(), 309u);
    EXPECT_DOUBLE_EQ(data.days[1].airTemperatureMax, 6);  // February 29
    EXPECT_DOUBLE_EQ(data.days[1].precipitation, 2);
    // srad x dayl / 10^6: 200 W m-2 over 36000 s of daylight is 7.2 MJ m-2.
    EXPECT_DOUBLE_EQ(data.days[1].shortwave, 7.2);
    EXPECT_DOUBLE_EQ(data.days[306].airTemperatureMin, -4);  // December 30
    EXPECT_TRUE(std::isnan(data.days[307].airTemperatureMax));  // December 31, left out by Daymet
    // Index 3 is day 62. Days between the rows exist in the list and hold NaN, so a gap never
    // shifts the days after it.
    EXPECT_TRUE(std::isnan(data.days[3].precipitation));        // March 2 is not in the file
    EXPECT_FALSE(data.hasSoilTemperature);
    EXPECT_FALSE(data.hasCo2);
    EXPECT_TRUE(data.missingWeather.empty());
}

TEST(DaymetReader, RefusesBadInputNamingTheFileAndLine) {
    const std::string good = DaymetRow(2019, 1, 0, 100, 1, -1);
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"a tower file", "TIMESTAMP_START,TIMESTAMP_END,TA_F\n201901010000,201901010030,1\n",
         "line 1: this is a file of the FLUXNET format"},
        {"an unknown column", std::string("Latitude: 1 Longitude: 2\nyear,yday,dayl (s),prcp (mm/day),srad (W/m^2),"
                                          "tmax (deg c),tmin (deg c),tavg\n"),
         "line 2: unknown column 'tavg'"},
        {"a missing column", std::string("Latitude: 1 Longitude: 2\nyear,yday,dayl (s),prcp (mm/day),tmax (deg c),"
                                         "tmin (deg c)\n"),
         "line 2: no column 'srad (W/m^2)'"},
        {"a repeated day", std::string(DaymetHeader) + good + good, "line 9: the day 2019-01-01 repeats the day of line 8"},
        {"days out of order", std::string(DaymetHeader) + DaymetRow(2019, 5, 0, 1, 1, 1) + good,
         "line 9: the day 2019-01-01 comes before"},
        {"a day 366", std::string(DaymetHeader) + DaymetRow(2020, 366, 0, 1, 1, 1), "line 8: yday 366 is outside 1 to 365"},
        {"a word for a number", std::string(DaymetHeader) + "2019,1,36000,x,1,0,1,1,1\n",
         "line 8: 'x' in column 'prcp (mm/day)' is not a number"},
        {"no coordinates", "year,yday,dayl (s),prcp (mm/day),srad (W/m^2),swe (kg/m^2),tmax (deg c),tmin (deg c),vp (Pa)\n" + good,
         "no 'Latitude:' and 'Longitude:'"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string file = folder.File("bad.csv");
        WriteText(file, c.text);
        try {
            ReadDaymet({file});
            ADD_FAILURE() << c.what << ": read";
        } catch (const ESiteDataError& e) {
            // The path is checked apart from the complaint because its folder differs from run to
            // run.
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace fex::site

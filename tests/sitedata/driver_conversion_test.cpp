/*
 * Checks the way from Daymet rows to a driver file: ReadDaymet gives days, ConvertToDrivers cuts
 * them to the span, drops February 29, fills short gaps and adds CO2, deposition and soil
 * temperature, and WriteSiteDrivers writes the result with a JSON record beside it. The source
 * rows carry their own day number as temperature, so a shifted, lost or repeated day shows in the
 * converted rows. Other tests read the file back through the model's own driver reader, and make
 * sure that a refused conversion leaves no file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"
#include "tests/sitedata/site_fixtures.h"
#include "tests/support/temp_folder.h"

namespace fex::site {
namespace {

using fex::testing::ReadText;
using fex::testing::TempFolder;
using fex::testing::WriteText;
using testing::DaymetHeader;
using testing::DaymetRow;

// Daymet days of 2019-12-30 to 2020-12-30 (the last day of Daymet's leap year), each with
// tmax = the day's number in the file, so that every row of the driver file says which
// day it came from.
std::string YearAcrossALeapDay(int missingFrom = 0, int missingTo = -1) {
    // The default range 0 to -1 is empty, so nothing is left out unless a caller asks for it.
    std::string text = DaymetHeader;
    int n = 0;
    // December 30 and 31 2019 get n = 0 and 1, and 2020 runs from n = 2 to 366.
    for (const auto& [year, first, last] : {std::tuple{2019, 364, 365}, std::tuple{2020, 1, 365}}) {
        for (int yday = first; yday <= last; ++yday, ++n) {
            // Leaves the row out, while the loop still advances n, so the days after a gap keep
            // their numbers.
            if (n >= missingFrom && n <= missingTo) continue;
            text += DaymetRow(year, yday, 0.5 * (n % 4), 200, n, n - 10);
        }
    }
    return text;
}

TEST(DriverConversion, DropsTheLeapDayFillsDaymetsDecember31AndFillsTheModelsDrivers) {
    TempFolder folder;
    const std::string source = folder.File("site.csv");
    std::string text = YearAcrossALeapDay();
    // Gives the gap on December 31 a value on its far side, so it is interpolated: tmax (366 +
    // 400) / 2 = 383 and tmin (356 + 390) / 2 = 373.
    text += DaymetRow(2021, 1, 0, 200, 400, 390);  // beyond Daymet's gap of 2020-12-31
    WriteText(source, text);
    DriverOptions options;
    options.co2 = 415;
    options.nh4Deposition = 0.365;
    options.no3Deposition = 0.73;
    options.soilTemperatureFromAir = true;
    // Starting on January 1 cuts off the first two days of the file.
    options.start = CivilDate{2020, 1, 1};
    const SiteDrivers drivers = ConvertToDrivers(ReadDaymet({source}), options);

    EXPECT_EQ(drivers.end, (CivilDate{2021, 1, 1}));
    ASSERT_EQ(drivers.droppedLeapDays.size(), 1u);
    EXPECT_EQ(drivers.droppedLeapDays[0], (CivilDate{2020, 2, 29}));
    // 2020 without February 29 has 365 days, then January 1 2021: model time 366.
    ASSERT_EQ(drivers.rows.size(), 366u);
    EXPECT_DOUBLE_EQ(drivers.rows[0][1], 2);        // January 1 2020 is the file's third day
    EXPECT_DOUBLE_EQ(drivers.rows[58][1], 60);      // February 28
    EXPECT_DOUBLE_EQ(drivers.rows[59][1], 62);      // March 1: February 29 (61) is gone
    EXPECT_DOUBLE_EQ(drivers.rows[363][1], 366);    // December 30, Daymet's day 365
    EXPECT_DOUBLE_EQ(drivers.rows[364][1], 383);    // December 31 halfway between 366 and 400
    EXPECT_DOUBLE_EQ(drivers.rows[364][2], 373);
    // One missing day counts once for each of the four variables, in the list of gaps as well as
    // in filledDays.
    ASSERT_EQ(drivers.filledGaps.size(), 4u);        // tmax, tmin, precipitation, shortwave
    EXPECT_EQ(drivers.filledGaps[0].first, (CivilDate{2020, 12, 31}));
    EXPECT_EQ(drivers.filledDays, 4);
    const std::array<double, 20>& row = drivers.rows[10];
    EXPECT_DOUBLE_EQ(row[0], 415);
    EXPECT_DOUBLE_EQ(row[5], 200 * 36000 / 1e6);
    // The deposition options are yearly amounts spread over 365 days: 0.365 / 365 = 0.001 and 0.73
    // / 365 = 0.002.
    EXPECT_DOUBLE_EQ(row[6], 0.001);
    EXPECT_DOUBLE_EQ(row[7], 0.002);
    // These columns get nothing from Daymet or from the options, and are marked with -1.
    for (int k : {8, 9, 10, 11, 12, 13, 14, 15, 18, 19}) EXPECT_EQ(row[static_cast<std::size_t>(k)], -1.0) << k;
    EXPECT_EQ(row[16], 0.0);
    EXPECT_EQ(row[17], 0.0);

    // The soil temperature: a running mean of (tmax + tmin) / 2 = n - 5 with a lag of 10
    // days, started at the mean of the first ten days.
    double ts = 0;
    // The first ten days are n = 2 to 11, with daily means from -3 to 6, so the starting value is
    // 1.5.
    for (int n = 2; n < 12; ++n) ts += n - 5;
    ts /= 10;
    // Each day moves the value a tenth of the way to that day's mean: from 1.5 to 1.05, then
    // 0.745, then 0.5705 for the third row.
    for (int d = 0; d < 3; ++d) ts += ((d + 2) - 5 - ts) / 10;
    EXPECT_NEAR(drivers.rows[2][3], ts, 1e-12);
}

TEST(DriverConversion, TheWrittenFileReadsBackAsADriverFileAndRecordsItsProvenance) {
    TempFolder folder;
    const std::string source = folder.File("site.csv");
    WriteText(source, YearAcrossALeapDay());
    DriverOptions options;
    options.co2 = 400;
    options.soilTemperatureFromAir = true;
    const SiteDrivers drivers = ConvertToDrivers(ReadDaymet({source}), options);
    // The file ends with Daymet's leap year on December 30: December 31 repeats it, so the
    // last model year is whole.
    EXPECT_EQ(drivers.end, (CivilDate{2020, 12, 31}));
    // From December 30 2019 to December 31 2020 there are 368 days, and dropping February 29
    // leaves 367.
    ASSERT_EQ(drivers.rows.size(), 367u);
    // These are the four weather columns. Column 3, the soil temperature, is left out because its
    // running mean moves on even when the weather repeats.
    for (const std::size_t k : {1u, 2u, 4u, 5u}) EXPECT_EQ(drivers.rows[366][k], drivers.rows[365][k]) << k;
    const std::string output = folder.File("site.drr");
    WriteSiteDrivers(drivers, output);

    TModelDef def;
    TDriverArray names;
    DriverReader reader;
    OpenDriverFile(reader, def, output, 20, names, false);
    double time = 0;
    TDriverArray row;
    std::size_t count = 0;
    while (ReadDriverRow(reader, time, 20, row)) {
        // Model time starts at 1 and rises by one per row, with no jump where the leap day was
        // dropped.
        ASSERT_EQ(time, static_cast<double>(count + 1));
        for (int k = 1; k <= 20; ++k) {
            // The model's array counts from 1 and the converted row from 0. The tolerance is
            // relative for values above 1 in size and absolute below that.
            ASSERT_NEAR(row[k].Value, drivers.rows[count][static_cast<std::size_t>(k - 1)],
                        1e-12 * std::max(1.0, std::fabs(row[k].Value)));
        }
        ++count;
    }
    // Without this check a reader that stopped early would pass, since the loop compares only the
    // rows it gets.
    EXPECT_EQ(count, drivers.rows.size());
    const std::string json = ReadText(output + ".json");
    for (const char* fact : {"\"source\": \"daymet\"", "\"latitude\": 42.5378", "\"dropped_leap_days\"", "2020-02-29",
                             "\"filled_gaps\"", "soil temperature: from air temperature"}) {
        EXPECT_NE(json.find(fact), std::string::npos) << fact;
    }
}

TEST(DriverConversion, RefusesWhatItCannotFillAndWritesNothing) {
    TempFolder folder;
    const std::string source = folder.File("site.csv");
    // With these options the full year converts; the cases change either the text or one option in
    // a copy.
    DriverOptions ok;
    ok.co2 = 400;
    ok.soilTemperatureFromAir = true;
    // In the first case n = 100 to 103 are days 99 to 102 of 2020, April 8 to 11, one day more
    // than may be filled. In the last, the data end on December 31 although the last row is
    // December 30, because the day Daymet leaves out counts as part of the span.
    struct Case {
        const char* what;
        std::string text;
        DriverOptions options;
        const char* expected;
    } cases[] = {
        {"four days missing", YearAcrossALeapDay(100, 103), ok,
         "is missing 2020-04-08 to 2020-04-11 (4 days); gaps of up to 3 days are filled"},
        {"no soil temperature", YearAcrossALeapDay(), [&] { DriverOptions o = ok; o.soilTemperatureFromAir = false; return o; }(),
         "no soil temperature (soil temperature (Daymet has none)); give --soil-temperature-from air"},
        {"no CO2", YearAcrossALeapDay(), [&] { DriverOptions o = ok; o.co2.reset(); return o; }(),
         "no CO2 (Daymet has none); give --co2 PPM or --co2-file FILE"},
        {"a start outside", YearAcrossALeapDay(), [&] { DriverOptions o = ok; o.start = CivilDate{2019, 1, 1}; return o; }(),
         "the start 2019-01-01 is outside the data, 2019-12-30 to 2020-12-31"},
    };
    for (const Case& c : cases) {
        WriteText(source, c.text);
        const std::string output = folder.File("site.drr");
        try {
            WriteSiteDrivers(ConvertToDrivers(ReadDaymet({source}), c.options), output);
            ADD_FAILURE() << c.what << ": converted";
        } catch (const ESiteDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
        // Neither the driver file nor its record may exist after a refusal. The cases share one
        // output name, so a leftover would also show in the cases after it.
        EXPECT_FALSE(std::filesystem::exists(output)) << c.what;
        EXPECT_FALSE(std::filesystem::exists(output + ".json")) << c.what;
    }
    // A gap that reaches the start cannot be interpolated.
    WriteText(source, YearAcrossALeapDay(2, 3));
    // The missing days are January 1 and 2 2020. Two days are within the limit of three, so the
    // gap is refused for its place: with the span starting on January 1 there is no earlier value
    // to interpolate from.
    DriverOptions fromJanuary = ok;
    fromJanuary.start = CivilDate{2020, 1, 1};
    try {
        ConvertToDrivers(ReadDaymet({source}), fromJanuary);
        ADD_FAILURE() << "a gap at the start was filled";
    } catch (const ESiteDataError& e) {
        EXPECT_NE(std::string(e.what()).find("at the start of the span"), std::string::npos) << e.what();
    }
}

TEST(DriverConversion, TakesCo2ByYearFromATable) {
    TempFolder folder;
    const std::string source = folder.File("site.csv");
    WriteText(source, YearAcrossALeapDay());
    // The table mixes a heading, a row split by a space and one split by a comma, and all of these
    // must be read.
    const std::string table = folder.File("co2.txt");
    WriteText(table, "year,ppm\n2019 411.4\n2020,413.9\n");
    DriverOptions options;
    options.co2File = table;
    options.soilTemperatureFromAir = true;
    const SiteDrivers drivers = ConvertToDrivers(ReadDaymet({source}), options);
    // Row 0 is December 30 2019 and row 2 is January 1 2020, so the value changes with the
    // calendar year.
    EXPECT_DOUBLE_EQ(drivers.rows[0][0], 411.4);
    EXPECT_DOUBLE_EQ(drivers.rows[2][0], 413.9);
    // The table is an input too: the driver file may not replace it.
    EXPECT_THROW(WriteSiteDrivers(drivers, table), ESiteDataError);
    // The refusal has to come before the file is opened for writing, or the table would already be
    // emptied.
    EXPECT_EQ(ReadText(table), "year,ppm\n2019 411.4\n2020,413.9\n");
}

}  // namespace
}  // namespace fex::site

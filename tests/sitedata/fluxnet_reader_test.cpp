#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "sitedata/site_readers.h"
#include "tests/support/temp_folder.h"

namespace fex::site {
namespace {

using fex::testing::TempFolder;
using fex::testing::WriteText;

const char* const Header =
    "TIMESTAMP_START,TIMESTAMP_END,TA_F,SW_IN_F,P_F,TS_F_MDS_1,NEE_VUT_REF,NEE_VUT_REF_QC,NEE_VUT_USTAR50_RANDUNC,"
    "GPP_NT_VUT_REF,GPP_NT_VUT_16,GPP_NT_VUT_84,LE_F_MDS,LE_F_MDS_QC\n";

std::string Stamp(int day, int minute) {
    char text[20];
    std::snprintf(text, sizeof text, "202001%02d%02d%02d", day, minute / 60, minute % 60);
    return text;
}

// Half-hourly rows of January 1 and 2, 2020: `values(day, row)` gives the fields after the
// two timestamps.
std::string HalfHourly(const std::function<std::string(int, int)>& values) {
    std::string text = Header;
    for (int day = 1; day <= 2; ++day) {
        for (int row = 0; row < 48; ++row) {
            const int end = (row + 1) * 30;
            text += Stamp(day, row * 30) + "," + (end == 1440 ? Stamp(day + 1, 0) : Stamp(day, end)) + "," +
                    values(day, row) + "\n";
        }
    }
    return text;
}

TEST(FluxnetReader, MakesDaysOfHalfHoursWithTheModelsUnitsAndSigns) {
    TempFolder folder;
    const std::string file = folder.File("tower.csv");
    WriteText(file, HalfHourly([](int day, int row) {
                  // Day 1: the air temperature climbs from -5 by 0.5 a half hour; 13 of day 2's
                  // air temperatures are missing, which leaves 35 of 48, fewer than 3/4.
                  const std::string ta = day == 2 && row < 13 ? "-9999" : std::to_string(-5 + 0.5 * row);
                  const std::string qc = row < 12 ? "2" : "0";  // a quarter poorly filled
                  return ta + ",100,0.25,3," + "2,"  + qc + ",1,4,3,5,100," + (row < 24 ? "1" : "3");
              }));
    const SiteData data = ReadFluxnet({file});
    EXPECT_EQ(data.rowsPerDay, 48);
    EXPECT_EQ(data.firstDate, (CivilDate{2020, 1, 1}));
    ASSERT_EQ(data.days.size(), 2u);
    const DailyWeather& d1 = data.days[0];
    EXPECT_DOUBLE_EQ(d1.airTemperatureMax, -5 + 0.5 * 47);
    EXPECT_DOUBLE_EQ(d1.airTemperatureMin, -5);
    EXPECT_DOUBLE_EQ(d1.precipitation, 48 * 0.25);        // summed, mm day-1
    EXPECT_DOUBLE_EQ(d1.shortwave, 100 * 86400 / 1e6);    // 8.64 MJ m-2 day-1
    EXPECT_DOUBLE_EQ(d1.soilTemperature, 3);
    EXPECT_TRUE(std::isnan(data.days[1].airTemperatureMax));  // the day with too few valid rows
    EXPECT_DOUBLE_EQ(data.days[1].precipitation, 12);         // its other variables stand

    // NEE 2 umol CO2 m-2 s-1 is 2 x 12.011e-6 x 86400 g C m-2 day-1 taken up: NEP is the
    // negative, 2.0755008.
    const DailyFlux& nep = data.fluxes[static_cast<int>(FluxKind::Nep)][0];
    EXPECT_NEAR(nep.value, -2.0755008, 1e-12);
    // 48 independent half-hourly errors of 1 umol m-2 s-1: the day's mean has sd 1 / sqrt(48).
    EXPECT_NEAR(nep.sd, 1.0377504 / std::sqrt(48.0), 1e-12);
    EXPECT_DOUBLE_EQ(nep.quality, 36.0 / 48.0);
    const DailyFlux& gpp = data.fluxes[static_cast<int>(FluxKind::Gpp)][0];
    EXPECT_NEAR(gpp.value, 4 * 1.0377504, 1e-12);
    EXPECT_NEAR(gpp.sd, (5 - 3) / 2.0 * 1.0377504, 1e-12);  // half the 16th-84th percentile spread
    // LE 100 W m-2 over a day evaporates 100 x 86400 / 2.45e6 kg m-2 = 3.5265306 mm.
    const DailyFlux& et = data.fluxes[static_cast<int>(FluxKind::Et)][0];
    EXPECT_NEAR(et.value, 3.526530612244898, 1e-12);
    EXPECT_TRUE(std::isnan(et.sd));
    EXPECT_DOUBLE_EQ(et.quality, 0.5);
    EXPECT_TRUE(data.fluxes[static_cast<int>(FluxKind::Reco)].empty());
}

TEST(FluxnetReader, ReadsDailyFilesButRefusesThemAsDrivers) {
    TempFolder folder;
    const std::string file = folder.File("daily.csv");
    WriteText(file, "TIMESTAMP,TA_F,SW_IN_F,P_F,NEE_VUT_REF,NEE_VUT_REF_QC,LE_F_MDS\n"
                    "20200101,1.5,100,2,1.25,0.8,50\n20200103,2.5,110,0,-9999,0.2,60\n");
    const SiteData data = ReadFluxnet({file});
    ASSERT_EQ(data.days.size(), 3u);
    const auto& nep = data.fluxes[static_cast<int>(FluxKind::Nep)];
    EXPECT_DOUBLE_EQ(nep[0].value, -1.25);  // g C m-2 day-1 already
    EXPECT_DOUBLE_EQ(nep[0].quality, 0.8);
    EXPECT_TRUE(std::isnan(nep[1].value));  // January 2 has no row
    EXPECT_TRUE(std::isnan(nep[2].value));
    EXPECT_NE(data.missingWeather.find("maximum and minimum"), std::string::npos) << data.missingWeather;
}

TEST(FluxnetReader, RefusesBadInputNamingTheFileAndLine) {
    const std::string h = "TIMESTAMP_START,TIMESTAMP_END,TA_F\n";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    } cases[] = {
        {"a Daymet file", "Latitude: 42.5  Longitude: -72.2\nyear,yday\n", "line 1: this is a Daymet file"},
        {"no timestamps", "TA_F,P_F\n1,2\n", "line 1: no column TIMESTAMP_START and TIMESTAMP_END"},
        {"an unknown column", "TIMESTAMP,TA_F,Temp (C)\n", "line 1: unknown column 'Temp (C)'"},
        {"a repeated time", h + "202001010000,202001010030,1\n202001010000,202001010030,1\n",
         "line 3: the time repeats that of line 2"},
        {"times out of order", h + "202001010100,202001010130,1\n202001010030,202001010100,1\n",
         "line 3: the time comes before that of line 2"},
        {"rows of two lengths", h + "202001010000,202001010030,1\n202001010030,202001010130,1\n",
         "line 3: the row lasts 60 minutes, the rows above 30"},
        {"a bad timestamp", h + "2020010100,202001010030,1\n", "line 2: TIMESTAMP_START '2020010100' is no time"},
        {"a word for a number", h + "202001010000,202001010030,warm\n", "line 2: 'warm' in column 'TA_F' is not a number"},
        {"a short row", h + "202001010000,202001010030\n", "line 2: the line has 2 fields; expected 3"},
        {"a repeated column", "TIMESTAMP,TA_F,TA_F\n", "line 1: the column 'TA_F' appears twice"},
        {"centuries between two rows", "TIMESTAMP,TA_F\n15000101,1\n20000101,1\n",
         "line 3: the days from 1500-01-01 to 2000-01-01 span more than 400 years"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string file = folder.File("bad.csv");
        WriteText(file, c.text);
        try {
            ReadFluxnet({file});
            ADD_FAILURE() << c.what << ": read";
        } catch (const ESiteDataError& e) {
            EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace fex::site

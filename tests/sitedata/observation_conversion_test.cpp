#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "equations/model_definitions.h"
#include "fileio/observation_file.h"
#include "fileio/output_columns.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"
#include "tests/support/temp_folder.h"

namespace fex::site {
namespace {

using fex::testing::ReadText;
using fex::testing::TempFolder;
using fex::testing::WriteText;

// Daily tower rows around the leap day of 2020: NEE, its quality, its uncertainty, GPP,
// RECO and LE.
const char* const Daily =
    "TIMESTAMP,NEE_VUT_REF,NEE_VUT_REF_QC,NEE_VUT_USTAR50_RANDUNC,GPP_NT_VUT_REF,RECO_NT_VUT_REF,LE_F_MDS,LE_F_MDS_QC\n"
    "20200227,1.5,0.9,0.25,2,3.5,24.5,1\n"
    "20200228,-2,0.4,0.5,6,4,49,1\n"
    "20200229,-1,1,0.5,5,4,49,1\n"
    "20200301,-9999,0.9,-9999,4,3,10,0\n";

TEST(ObservationConversion, WritesDailyNepGppAndEtAtTheModelTimesOfTheDriverFile) {
    TempFolder folder;
    const std::string source = folder.File("tower.csv");
    WriteText(source, Daily);
    ObservationOptions options;
    options.start = CivilDate{2020, 2, 26};  // the driver file's first day: model time 1
    options.minQuality = 0.5;
    const SiteObservations o = ConvertToObservations(ReadFluxnet({source}), options);
    const std::string output = folder.File("obs.csv");
    WriteSiteObservations(o, output);
    // February 29 is dropped as in the driver file, so March 1 is model time 4; February 28's
    // NEE is below the quality limit, and so its GPP, partitioned from it; March 1 has no NEE
    // and its LE is of quality 0. NEP = -NEE; LE 49 W m-2 is
    // 49 x 86400 / 2.45e6 = 1.728 mm day-1.
    EXPECT_EQ(ReadText(output),
              "time,NepT_daily,NepT_daily_sd,PsT_daily,EtT_daily\n"
              "2,-1.5,0.25,2,0.864\n"
              "3,NA,NA,NA,1.728\n"
              "4,NA,NA,4,NA\n");
    EXPECT_EQ(o.leftOutForQuality[static_cast<int>(FluxKind::Nep)], 1);
    EXPECT_EQ(o.leftOutForQuality[static_cast<int>(FluxKind::Et)], 1);  // March 1's LE has quality 0
    ASSERT_EQ(o.droppedLeapDays.size(), 1u);
    const std::string json = ReadText(output + ".json");
    EXPECT_NE(json.find("ecosystem respiration: not written"), std::string::npos) << json;

    // The display and the studies read what was written, as daily totals.
    ModelData model;
    ModelDefinitions(model);
    const ObservationSet set =
        ReadObservationFile(output, OutputColumnsOf(model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars));
    const ObservedSeries* nep = set.Find("NepT", ObservedMeasure::DailyChange);
    ASSERT_NE(nep, nullptr);
    EXPECT_EQ(nep->times, std::vector<double>{2});
    EXPECT_EQ(nep->sd, std::vector<double>{0.25});
}

TEST(ObservationConversion, RefusesFilesWithoutFluxesAndAnOutputThatIsTheInput) {
    TempFolder folder;
    const std::string source = folder.File("tower.csv");
    WriteText(source, "TIMESTAMP,TA_F\n20200101,1\n");
    EXPECT_THROW(ConvertToObservations(ReadFluxnet({source}), {}), ESiteDataError);
    WriteText(source, Daily);
    const SiteObservations o = ConvertToObservations(ReadFluxnet({source}), {});
    EXPECT_THROW(WriteSiteObservations(o, source), ESiteDataError);
    EXPECT_EQ(ReadText(source), Daily);
    EXPECT_FALSE(std::filesystem::exists(source + ".json"));
}

}  // namespace
}  // namespace fex::site

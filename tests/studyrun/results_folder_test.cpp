/*
 * Checks the files of a results folder at the level of their text and bytes. ReadsAndWritesBack
 * takes sample text through ReadResultsFile to typed rows and through WriteResultsFile back to
 * text, with Names supplying the columns that depend on the study. Further tests read headers that
 * lack later columns, and match the exact error for malformed text. The last test leaves CSV for
 * the binary member series, where IndexMemberSeries finds the whole records and MemberSeriesReader
 * loads them.
 */
#include "studyrun/results_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "studyrun/member_series_file.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using namespace experiment;

// The second parameter's name holds a comma and quotes, so it has to be quoted in a header, where
// it appears as "a,""b""". The sample texts below must use these names.
const StudyColumns Names{{"Womega", "a,\"b\""}, {"Cf_mean"}};

// Reads `text` (a file as the study runner writes it) as typed rows, checks them, and
// writes the rows back: the same bytes come out.
template <class Row>
void ReadsAndWritesBack(const ResultsFile<Row>& file, const std::string& text,
                        const std::function<void(const std::vector<Row>&)>& check) {
    SCOPED_TRACE(std::string(file.name));
    TempFolder folder;
    WriteText(folder.Path() / std::string(file.name), text);
    const std::vector<Row> rows = ReadResultsFile(folder.Path(), file, Names);
    // A failed ASSERT inside `check` leaves only the lambda, so the write-back below is still
    // compared.
    check(rows);
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    WriteResultsFile(out, file, Names, rows);
    EXPECT_EQ(ReadText(out / std::string(file.name)), text);
}

TEST(ResultsFolder, EachFileReadsAsTypedRowsAndWritesBackByteForByte) {
    // The comparison is of bytes, so a sample has to spell its numbers as the writer does, such as
    // 4.5e-07 here but 0.00075 in the Morris row. The second row has no members: its empty fields
    // read as NaN and must be written back as empty, not as a word for NaN.
    ReadsAndWritesBack<QuantileRow>(kQuantilesFile,
                                    "variable,time,members,mean,q05,q25,q50,q75,q95\n"
                                    "Cf,0,24,4.223379359761059,4.22337935976106,1,2,3,4.5e-07\n"
                                    "\"N,\"\"p\"\"\",1.5,0,,,,,,\n",
                                    [](const std::vector<QuantileRow>& r) {
                                        ASSERT_EQ(r.size(), 2u);
                                        EXPECT_EQ(r[0].members, 24u);
                                        EXPECT_EQ(r[0].quantiles[4], 4.5e-07);
                                        EXPECT_EQ(r[1].variable, "N,\"p\"");
                                        EXPECT_TRUE(std::isnan(r[1].mean) && std::isnan(r[1].quantiles[2]));
                                    });
    ReadsAndWritesBack<MorrisRow>(kMorrisFile,
                                  "parameter,variable,mu,mu_star,sigma,effects,mu_per_unit,mu_star_per_unit,"
                                  "sigma_per_unit\n"
                                  "Womega,Cf,-0.10793700917789906,0.10793700917789906,0.061374731843970375,4,"
                                  "-0.0013,0.0013,0.00075\n",
                                  [](const std::vector<MorrisRow>& r) {
                                      ASSERT_EQ(r.size(), 1u);
                                      // Comparing whole rows works because no field is NaN, which
                                      // would be unequal to itself. 7.5e-04 and the file's 0.00075
                                      // are the same double.
                                      EXPECT_EQ(r[0], (MorrisRow{"Womega", "Cf", -0.10793700917789906,
                                                                 0.10793700917789906, 0.061374731843970375, 4,
                                                                 -0.0013, 0.0013, 7.5e-04}));
                                  });
    ReadsAndWritesBack<SobolRow>(
        kSobolFile,
        "parameter,variable,first,first_low,first_high,total,total_low,total_high,base_rows\n"
        "Womega,Cf,-0.020450740471411242,-0.07539783397593534,0,4.496622248403409e-06,0,1.6578156581252707e-05,8\n",
        [](const std::vector<SobolRow>& r) {
            ASSERT_EQ(r.size(), 1u);
            EXPECT_EQ(r[0].total, 4.496622248403409e-06);
            EXPECT_EQ(r[0].baseRows, 8u);
        });
    // The parameter columns stand in the middle of the row, one for each name in Names. In the
    // second row both the second parameter and the objective are empty, and the comma in the error
    // text must not split the field.
    ReadsAndWritesBack<TraceRow>(kTraceFile,
                                 "evaluation,start,Womega,\"a,\"\"b\"\"\",objective,error\n"
                                 "1,1,60,1.5,210.95036126035237,\n"
                                 "2,2,64,,,\"run stopped, day 3\"\n",
                                 [](const std::vector<TraceRow>& r) {
                                     ASSERT_EQ(r.size(), 2u);
                                     EXPECT_EQ(r[0].parameters, (std::vector<double>{60, 1.5}));
                                     EXPECT_EQ(r[1].start, 2u);
                                     EXPECT_TRUE(std::isnan(r[1].objective));
                                     EXPECT_EQ(r[1].error, "run stopped, day 3");
                                 });
    ReadsAndWritesBack<ChainRow>(kChainsFile,
                                 "generation,chain,Womega,\"a,\"\"b\"\"\",log_density,accepted\n"
                                 "0,1,46.80748860360629,1.9650844232428195,-2397.854975969909,1\n"
                                 "1,3,46.80748860360629,1.9650844232428195,-2397.854975969909,0\n",
                                 [](const std::vector<ChainRow>& r) {
                                     ASSERT_EQ(r.size(), 2u);
                                     EXPECT_TRUE(r[0].accepted);
                                     EXPECT_FALSE(r[1].accepted);
                                     EXPECT_EQ(r[1].chain, 3u);
                                 });
    ReadsAndWritesBack<PosteriorRow>(kPosteriorFile,
                                     "parameter,mean,sd,q05,q25,q50,q75,q95,r_hat,ess_bulk,ess_tail\n"
                                     "Womega,58.22957216915496,6.578122962159046,49.63676459986046,50.459488306316864,"
                                     "61.85744861365248,62.377973114893784,67.09577957780311,1.4086097912238766,"
                                     "17.25,33.5\n",
                                     [](const std::vector<PosteriorRow>& r) {
                                         ASSERT_EQ(r.size(), 1u);
                                         EXPECT_EQ(r[0].quantiles[2], 61.85744861365248);
                                         EXPECT_EQ(r[0].rHat, 1.4086097912238766);
                                         EXPECT_EQ(r[0].essBulk, 17.25);
                                         EXPECT_EQ(r[0].essTail, 33.5);
                                     });
    // This file takes both lists of Names, the parameters before the objective and the metrics
    // after it. Member 2 is absent, and the rows keep their own numbers rather than being filled
    // in or renumbered. The failed member keeps its parameter values but has no objective or
    // metric.
    ReadsAndWritesBack<MemberRow>(kMembersFile,
                                  "member,Womega,\"a,\"\"b\"\"\",objective,Cf_mean,status,error\n"
                                  "1,60,1.5,210.95036126035237,4.2,completed,\n"
                                  "3,64,1.5,,,failed,\"the run ended: \"\"overflow\"\"\"\n",
                                  [](const std::vector<MemberRow>& r) {
                                      ASSERT_EQ(r.size(), 2u);
                                      EXPECT_TRUE(r[0].completed);
                                      EXPECT_EQ(r[0].metrics, std::vector<double>{4.2});
                                      EXPECT_EQ(r[1].member, 3u);
                                      EXPECT_FALSE(r[1].completed);
                                      EXPECT_EQ(r[1].error, "the run ended: \"overflow\"");
                                  });
}

// Columns added after a file was first written: a file from before them reads with NaN
// there, and its other columns as they were.
TEST(ResultsFolder, FilesWrittenBeforeTheAddedColumnsStillRead) {
    TempFolder folder;
    WriteText(folder.Path() / "sensitivity.csv",
              "parameter,variable,mu,mu_star,sigma,effects\nWomega,Cf,-0.5,0.5,0.25,4\n");
    const auto morris = ReadResultsFile(folder.Path(), kMorrisFile, Names);
    ASSERT_EQ(morris.size(), 1u);
    EXPECT_EQ(morris[0].muStar, 0.5);
    EXPECT_EQ(morris[0].effects, 4u);
    EXPECT_TRUE(std::isnan(morris[0].muPerUnit) && std::isnan(morris[0].muStarPerUnit) &&
                std::isnan(morris[0].sigmaPerUnit));
    WriteText(folder.Path() / "posterior.csv",
              "parameter,mean,sd,q05,q25,q50,q75,q95,r_hat\nWomega,58,6.5,49,50,61,62,67,1.25\n");
    const auto posterior = ReadResultsFile(folder.Path(), kPosteriorFile, Names);
    ASSERT_EQ(posterior.size(), 1u);
    EXPECT_EQ(posterior[0].rHat, 1.25);
    EXPECT_TRUE(std::isnan(posterior[0].essBulk) && std::isnan(posterior[0].essTail));
    // A column that was always there is still required.
    WriteText(folder.Path() / "posterior.csv", "parameter,mean,sd,q05,q25,q50,q75,q95\nWomega,58,6.5,49,50,61,62,67\n");
    // The header lacks r_hat as well as the two ESS columns. The read above showed that the ESS
    // columns may be absent, so it is r_hat that causes the refusal.
    EXPECT_THROW(ReadResultsFile(folder.Path(), kPosteriorFile, Names), Exception);
}

TEST(ResultsFolder, AMalformedFileIsRefusedNamingTheFileAndTheLine) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> read;
        std::string message;
    };
    // Makes a reader for one case. It is a generic lambda because each file description has its
    // own row type. The description is held by reference, so it must outlive the cases, as the
    // namespace constants do; the text is copied. Nothing is read from disk, and the folder serves
    // to form the path in the message.
    const auto read = [](const auto& file, std::string text) {
        return [&file, text](const fs::path& folder) {
            ReadResultsText(text, folder / std::string(file.name), file, Names);
        };
    };
    const std::vector<Case> cases = {
        {"a word for a number",
         read(kTraceFile, "evaluation,start,Womega,\"a,\"\"b\"\"\",objective,error\n1,1,2,3,4,\n\n2,1,2,3,abc,\n"),
         "trace.csv line 4: \"abc\" is not a number"},
        {"a short line",
         read(kMembersFile, "member,Womega,\"a,\"\"b\"\"\",objective,Cf_mean,status,error\n1,2,3,4,5\n"),
         "members.csv line 2: 5 fields where the header has 7"},
        {"member 0",
         read(kMembersFile, "member,Womega,\"a,\"\"b\"\"\",objective,Cf_mean,status,error\n0,2,3,4,5,completed,\n"),
         "members.csv line 2: \"0\" is not a count from 1"},
        {"a count beyond what a double holds exactly",
         read(kMembersFile, "member,Womega,\"a,\"\"b\"\"\",objective,Cf_mean,status,error\n1e300,2,3,4,5,completed,\n"),
         "members.csv line 2: \"1e300\" is not a count from 1"},
        {"a count past 2^53", read(kMorrisFile, "parameter,variable,mu,mu_star,sigma,effects\nA,B,1,2,3,9007199254740994\n"),
         "sensitivity.csv line 2: \"9007199254740994\" is not a count"},
        {"a status of neither kind",
         read(kMembersFile, "member,Womega,\"a,\"\"b\"\"\",objective,Cf_mean,status,error\n1,2,3,4,5,done,\n"),
         "members.csv line 2: \"done\" is neither \"failed\" nor \"completed\""},
        {"a fraction for a count", read(kMorrisFile, "parameter,variable,mu,mu_star,sigma,effects\nA,B,1,2,3,4.5\n"),
         "sensitivity.csv line 2: \"4.5\" is not a count"},
        {"a flag of neither kind",
         read(kChainsFile, "generation,chain,Womega,\"a,\"\"b\"\"\",log_density,accepted\n0,1,2,3,4,yes\n"),
         "chains.csv line 2: \"yes\" is neither \"0\" nor \"1\""},
        {"a quote not closed",
         read(kPosteriorFile, "parameter,mean,sd,q05,q25,q50,q75,q95,r_hat\n\"Womega,1,1,1,1,1,1,1,1\n"),
         "posterior.csv line 2: field 1 has a quote that is not closed, or text after its closing quote"},
        {"a missing column", read(kQuantilesFile, "variable,time,members,mean,q05,q50,q75,q95\n"),
         "quantiles.csv: no column \"q25\""},
        {"a missing parameter", read(kTraceFile, "evaluation,start,Womega,objective,error\n"),
         "trace.csv: no column \"a,\"b\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read("results");
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            // The whole message is compared, so it has to begin with the path of the file and hold
            // nothing beyond the expected text.
            EXPECT_EQ(std::string(e.what()), (fs::path("results") / c.message).string());
        }
    }
}

// A member may end with no output times (a run stopped before its first output); its
// record holds only the counts, and it reads back as empty series, a cut record not at all.
TEST(MemberSeriesFile, RecordsWithoutValuesReadBack) {
    TempFolder folder;
    const fs::path file = folder.Path() / std::string(kMemberSeriesName);
    const auto write = [&] {
        // Opening with "wb" empties the file, so a repeated call restores the full content after a
        // cut.
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        StartMemberSeries(out, file);
        WriteMemberSeries(out, file, 4, {}, {});
        WriteMemberSeries(out, file, 2, {1, 2}, {});
        WriteMemberSeries(out, file, 7, {1}, {5, 6});
        std::fclose(out);
    };
    write();
    const std::uint64_t size = fs::file_size(file);
    // The cuts leave an empty file, a last record short by one byte, and the complete file.
    for (const std::uint64_t cut : {std::uint64_t{0}, size - 1, size}) {
        SCOPED_TRACE(cut);
        write();
        fs::resize_file(file, cut);
        const SeriesIndex found = IndexMemberSeries(file);
        const std::size_t whole = cut == size ? 3 : cut == 0 ? 0 : 2;
        ASSERT_EQ(found.records.size(), whole);
        // `end` is the offset just past the last whole record. Member 7 has one time and two
        // values, 3 * 8 = 24 bytes, besides 32 bytes that don't depend on them, so losing its last
        // byte moves `end` back by 56 from the full size. An empty file gives 0.
        EXPECT_EQ(found.end, whole == 3 ? size : whole == 2 ? size - 32 - 3 * sizeof(double) : 0);
        if (whole == 0) continue;
        const MemberSeriesReader reader(file);
        // Records are looked up by member number, not by position: 4 was written first and 2
        // second.
        const MemberSeries four = reader.Whole(found.records.at(4));
        EXPECT_TRUE(four.times.empty() && four.series.empty());
        const MemberSeries two = reader.Whole(found.records.at(2));
        EXPECT_EQ(two.times, (std::vector<double>{1, 2}));
        EXPECT_TRUE(two.series.empty());
        // Member 7 is the record the one-byte cut breaks, so it can be looked up in the complete
        // file alone.
        if (whole == 3) EXPECT_EQ(reader.Whole(found.records.at(7)).series, (std::vector<double>{5, 6}));
    }
}

}  // namespace
}  // namespace fex::testing

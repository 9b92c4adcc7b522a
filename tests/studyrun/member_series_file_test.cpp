/*
 * Exercises the binary file that keeps members' output times and series, and the summaries
 * computed from it. WriteFile turns Written records into a file, which the tests cut, damage or
 * read back through IndexMemberSeries, MemberSeriesReader and SummariseMemberSeries. Two kinds of
 * harm are kept apart: an incomplete end is dropped without an error and the whole records before
 * it stay usable, while a changed byte inside a whole record throws. When a member has several
 * records, the last one counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "study/ensemble_statistics.h"
#include "studyrun/member_journal.h"
#include "studyrun/member_series_file.h"
#include "studyrun/series_quantiles.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using namespace fex::experiment;

constexpr std::size_t kMark = kMemberSeriesMark.size();
// Bytes in a record ahead of its doubles. The tests work out offsets from it by hand, so a change
// to the record layout has to be made here too.
constexpr std::size_t kHead = 32;

// Nothing ties the two lengths together, which lets a test write a series that does not fit its
// times.
struct Written {
    std::size_t member;
    std::vector<double> times;
    std::vector<double> series;
};

// Mode "wb" empties an existing file, so a loop can call this again to undo the previous round's
// damage. A failed open returns from this helper only; the calling test carries on.
void WriteFile(const fs::path& file, const std::vector<Written>& records) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    StartMemberSeries(out, file);
    for (const Written& w : records) WriteMemberSeries(out, file, w.member, w.times, w.series);
    std::fclose(out);
}

// The exclusive or changes exactly one bit, so the byte is certain to differ whatever it held. An
// offset past the end throws from at().
void FlipByte(const fs::path& file, std::uint64_t at) {
    std::string bytes = ReadText(file);
    bytes.at(at) ^= 0x10;
    WriteText(file, bytes);
}

// Gives an empty string when indexing succeeds, so a caller that searches it for the file's path
// fails in that case as well.
std::string ErrorOf(const fs::path& file) {
    try {
        IndexMemberSeries(file);
    } catch (const Exception& e) {
        return e.what();
    }
    return {};
}

// Records of 6, 6 and 2 doubles, which with their heads take 80, 80 and 48 bytes. Member 0 comes
// after member 2, and member 2 comes twice, so file order and member number differ.
const std::vector<Written> kThree{{2, {1, 2}, {10, 20, 30, 40}}, {0, {1, 2}, {5, 6, 7, 8}}, {2, {1}, {99}}};

TEST(MemberSeriesFile, IndexesWholeRecordsAndReadsThemBack) {
    TempFolder folder;
    const fs::path file = folder.File("s.bin");
    WriteFile(file, kThree);
    const SeriesIndex index = IndexMemberSeries(file);
    ASSERT_EQ(index.records.size(), 2u);
    // The end lies past the third record although only two members are indexed: a replaced record
    // still occupies its place in the file.
    EXPECT_EQ(index.end, fs::file_size(file));
    const MemberSeriesReader reader(file);
    const MemberSeries zero = reader.Whole(index.records.at(0));
    EXPECT_EQ(zero.times, (std::vector<double>{1, 2}));
    EXPECT_EQ(zero.series, (std::vector<double>{5, 6, 7, 8}));
    // The later record of member 2 replaces its first.
    EXPECT_EQ(reader.Whole(index.records.at(2)).series, std::vector<double>{99});
    double middle[2];
    // The offset counts doubles from the start of the record's data, times included: 3 skips the
    // times 1 and 2 and the value 5, so the two read are 6 and 7.
    reader.Read(index.records.at(0), 3, middle);
    EXPECT_EQ(middle[0], 6);
    EXPECT_EQ(middle[1], 7);

    // A kill can cut the file anywhere: the mark, a head or the doubles. What is whole stays.
    const std::uint64_t first = kMark + kHead + 6 * 8, second = first + kHead + 6 * 8;
    // `end` is where the last whole record stops, or 0 if even the mark is incomplete. Cutting at
    // first - 1 loses one byte and with it the whole first record; second + 3 leaves two records
    // and drops three bytes of the third head.
    const struct {
        std::uint64_t cut, end;
        std::size_t records;
    } cuts[] = {{0, 0, 0}, {5, 0, 0}, {kMark, kMark, 0}, {kMark + 20, kMark, 0}, {first - 1, kMark, 0},
                {first, first, 1}, {first + kHead + 8, first, 1}, {second + 3, second, 2}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        // Written afresh each round, because resizing the shortened file to a larger cut would pad
        // it with zeros instead of bringing the data back.
        WriteFile(file, kThree);
        fs::resize_file(file, c.cut);
        const SeriesIndex cutIndex = IndexMemberSeries(file);
        EXPECT_EQ(cutIndex.end, c.end);
        EXPECT_EQ(cutIndex.records.size(), c.records);
    }
}

// One flipped bit anywhere in a record is found and named; before records had checksums
// the damaged values went into the results.
TEST(MemberSeriesFile, AFlippedByteIsRefusedNamingTheFileAndTheMember) {
    TempFolder folder;
    const fs::path file = folder.File("s.bin");
    const std::uint64_t second = kMark + kHead + 6 * 8;
    // Messages count members from 1, so member 2 appears as "member 3" and member 0 as "member 1".
    // Damage up to offset 26 of the second head is placed by the record before it, while from
    // offset 29 on the record's own member is named. The literal 8 is where the first record
    // starts, straight after the mark.
    const struct {
        std::uint64_t at;
        std::string names;
    } flips[] = {{kMark + 8, "at byte 8 (the record of the first member"},
                 {second + 2, "at byte " + std::to_string(second) + " (the record after member 3"},
                 {second + 26, "after member 3"},
                 {second + 29, "member 1 "},
                 {second + kHead + 1, "member 1 "},
                 {second + kHead + 6 * 8 - 1, "member 1 "}};
    for (const auto& f : flips) {
        SCOPED_TRACE(f.at);
        WriteFile(file, kThree);
        FlipByte(file, f.at);
        const std::string error = ErrorOf(file);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(f.names), std::string::npos) << error;
    }
}

TEST(MemberSeriesFile, AResumeRefusesAFileWithoutChecksums) {
    TempFolder folder;
    const fs::path dir = folder.Path() / "r";
    {
        MemberJournal journal(dir, {"x"}, {"y_mean"}, true);
        journal.Start(false);
        MemberOutputs o;
        o.metrics = {1.0};
        o.times = {1.0};
        o.series = {2.0};
        journal.Write(0, {0.5}, o);
    }
    // As files were written before: the record's three counts and the doubles, no mark.
    const std::uint64_t counts[3] = {0, 1, 1};
    const double doubles[2] = {1.0, 2.0};
    std::string old(reinterpret_cast<const char*>(counts), sizeof counts);
    old.append(reinterpret_cast<const char*>(doubles), sizeof doubles);
    // Only the series file is replaced; the rest of the folder stays as the first journal left it,
    // so the resume meets an otherwise matching record.
    WriteText(dir / std::string(kMemberSeriesName), old);
    MemberJournal again(dir, {"x"}, {"y_mean"}, true);
    try {
        again.Start(true);
        FAIL() << "resumed from a file that cannot be checked";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("checksums"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("member_series.bin"), std::string::npos) << e.what();
    }
}

// Compares without a tolerance. NaN needs its own case because it is unequal even to itself.
bool SameFigure(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Read back in blocks of any size, the summaries are those of the series in memory to the
// bit, with the same members left out.
TEST(SeriesQuantiles, BlocksOfAnySizeGiveTheSummariesOfTheSeriesInMemory) {
    TempFolder folder;
    const fs::path file = folder.File("s.bin");
    constexpr std::size_t variables = 3, times = 17, members = 41;
    std::mt19937_64 random(5);
    std::normal_distribution<double> value(100.0, 30.0);
    std::vector<double> t(times);
    for (std::size_t i = 0; i < times; ++i) t[i] = 7.0 * double(i + 1);
    std::vector<Written> records;
    std::vector<study::MemberResult> inMemory;
    std::vector<std::size_t> completed;
    for (std::size_t m = 0; m < members; ++m) {
        Written w{m, t, std::vector<double>(variables * times)};
        for (double& x : w.series) x = std::round(value(random));  // ties, as outputs have them
        if (m == 7) w.times.back() += 1.0;                          // other output times
        if (m == 9) w.series.pop_back();                            // not three variables' worth
        if (m == 13) continue;                                      // failed: not recorded
        completed.push_back(m);
        records.push_back(w);
        // Member 9's short series goes in unchanged, so SummariseEnsemble itself has to leave it
        // out; member 7 is entered as a failure because its times differ.
        inMemory.push_back(w.times == t ? study::MemberResult{w.series, {}}
                                        : study::MemberResult::Failure("other output times"));
    }
    // A member run again after a resume: its last record counts.
    records.insert(records.begin() + 3, Written{20, t, std::vector<double>(variables * times, -1e9)});
    // The extra record of member 20 precedes its real one. If the first were used, its values of
    // -1e9 would pull the means far from the expected ones.
    WriteFile(file, records);
    const auto expected = study::SummariseEnsemble(inMemory, variables, times);
    // One byte is less than a single double, 4680 bytes hold 585 doubles, and the last size
    // exceeds the whole file. The 38 members summarised have 38 * 51 = 1938 values, so the middle
    // size cannot hold them all at once.
    for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{8 * 39 * 3 * 5}, std::size_t{1} << 30}) {
        SCOPED_TRACE(blockBytes);
        const SeriesSummaries s = SummariseMemberSeries(file, completed, variables, blockBytes);
        EXPECT_EQ(s.times, t);
        ASSERT_EQ(s.summaries.size(), expected.size());
        for (std::size_t c = 0; c < expected.size(); ++c) {
            // Members 7, 9 and 13 are missing, which leaves 38 of 41.
            EXPECT_EQ(s.summaries[c].members, members - 3);
            EXPECT_TRUE(SameFigure(s.summaries[c].mean, expected[c].mean)) << c;
            for (std::size_t q = 0; q < expected[c].quantiles.size(); ++q) {
                EXPECT_TRUE(SameFigure(s.summaries[c].quantiles[q], expected[c].quantiles[q])) << c << " " << q;
            }
        }
    }
    // Member 13 has no record at all. Asking for it is an error, unlike members 7 and 9, whose
    // records exist but do not fit and are left out.
    const std::vector<std::size_t> unknown{0, 13};
    EXPECT_THROW(SummariseMemberSeries(file, unknown, variables, 1 << 20), Exception);
}

}  // namespace
}  // namespace fex::testing

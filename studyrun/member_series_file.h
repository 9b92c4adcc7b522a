#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>
#include <string_view>
#include <vector>

namespace fex::experiment {

// member_series.bin: the outputs over time of the members that completed. It opens with
// the eight bytes of kMemberSeriesMark, then one record per member in the order they
// ended: three 64-bit counts (member from 0, times, values), the CRC-32 of those 24 bytes
// and the CRC-32 of what follows (two 32-bit words), then the times and the values as
// doubles, all in the machine's byte order. The head's own checksum tells a damaged count
// from a record cut off by a kill, so damage never passes for the end of the file.

inline constexpr std::string_view kMemberSeriesName = "member_series.bin";
inline constexpr std::string_view kMemberSeriesMark{"FEXMSB2\n", 8};

struct MemberSeries {
    std::vector<double> times;
    std::vector<double> series;
};

// Where a member's record keeps its doubles.
struct SeriesRecord {
    std::uint64_t offset = 0;  // of its first time in the file
    std::uint64_t times = 0;
    std::uint64_t values = 0;
};

// The whole records of a file by member (a later record of a member replaces an earlier
// one), and the bytes the mark and those records take: a record cut off at the end by a
// kill is left out, and so is a mark cut off (`end` is then 0).
struct SeriesIndex {
    std::map<std::size_t, SeriesRecord> records;
    std::uint64_t end = 0;
};

// Writes the mark that opens a new file.
void StartMemberSeries(std::FILE* out, const std::filesystem::path& file);

// Raises Exception naming `file` when the record cannot be written whole.
void WriteMemberSeries(std::FILE* out, const std::filesystem::path& file, std::size_t member,
                       const std::vector<double>& times, const std::vector<double>& series);

// Reads `file` through once, checking every record's checksums. Raises Exception naming
// the file and the member (or, for a damaged head, the byte and the member before it)
// for a record that fails them, and for a file without the mark (one written before
// records had checksums, or not a member series file at all).
SeriesIndex IndexMemberSeries(const std::filesystem::path& file);

// Reads doubles of the records of an indexed file at any place.
class MemberSeriesReader {
public:
    explicit MemberSeriesReader(const std::filesystem::path& file);
    ~MemberSeriesReader();
    MemberSeriesReader(const MemberSeriesReader&) = delete;
    MemberSeriesReader& operator=(const MemberSeriesReader&) = delete;

    // The doubles from `record`'s double number `first` on (its times come first, then
    // its values), as many as `into` holds.
    void Read(const SeriesRecord& record, std::uint64_t first, std::span<double> into) const;
    MemberSeries Whole(const SeriesRecord& record) const;

private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace fex::experiment

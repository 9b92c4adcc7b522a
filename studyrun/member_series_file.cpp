/*
 * Stores members' outputs over time as binary records and finds them again. The writer appends a
 * head and its doubles; IndexMemberSeries walks the file once, checks the checksums and notes
 * where each member's doubles lie; MemberSeriesReader fetches them by those offsets without
 * checking again. A record cut short at the end is left out of the index, while a failed checksum
 * raises. The mark must be written before the first record, since indexing starts by comparing it.
 */
#include "studyrun/member_series_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "model/exceptions.h"

namespace fex::experiment {

namespace {

// 3 * 8 + 2 * 4 = 32 bytes. Heads are built and taken apart with memcpy at these offsets, so
// writer and indexer must change together.
constexpr std::size_t kHeadBytes = 3 * sizeof(std::uint64_t) + 2 * sizeof(std::uint32_t);

// zlib answers 0 for no data whatever the CRC so far, so an empty part is skipped here.
std::uint32_t Crc(const void* data, std::size_t bytes, std::uint32_t crc = 0) {
    if (bytes == 0) return crc;
    return static_cast<std::uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), bytes));
}

void WriteAll(std::FILE* out, const void* data, std::size_t bytes, const std::filesystem::path& file) {
    if (bytes != 0 && std::fwrite(data, 1, bytes, out) != bytes) throw Exception("cannot write " + file.string());
}

struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads `bytes` or what is left; fewer only at the end of the file.
std::size_t ReadSome(std::FILE* in, void* into, std::size_t bytes, const std::filesystem::path& file) {
    const std::size_t got = std::fread(into, 1, bytes, in);
    // A short count can mean the end of the file or an error; ferror tells them apart.
    if (got < bytes && std::ferror(in)) throw Exception("cannot read " + file.string());
    return got;
}

// Messages count members from 1, as the CSV does, while records count from 0.
std::string MemberName(std::uint64_t member) { return "member " + std::to_string(member + 1); }

}  // namespace

void StartMemberSeries(std::FILE* out, const std::filesystem::path& file) {
    WriteAll(out, kMemberSeriesMark.data(), kMemberSeriesMark.size(), file);
}

void WriteMemberSeries(std::FILE* out, const std::filesystem::path& file, std::size_t member,
                       const std::vector<double>& times, const std::vector<double>& series) {
    unsigned char head[kHeadBytes];
    const std::uint64_t counts[3] = {member, times.size(), series.size()};
    std::memcpy(head, counts, sizeof counts);
    // The CRC of the times seeds that of the series, which gives the CRC of both laid end to end.
    // The indexer can therefore check them in one pass over one buffer.
    const std::uint32_t crcs[2] = {
        Crc(counts, sizeof counts),
        Crc(series.data(), series.size() * sizeof(double), Crc(times.data(), times.size() * sizeof(double)))};
    std::memcpy(head + sizeof counts, crcs, sizeof crcs);
    // Nothing is flushed here, so the bytes may still be in the stream's buffer on return; the
    // caller has to flush before it relies on the record.
    WriteAll(out, head, sizeof head, file);
    WriteAll(out, times.data(), times.size() * sizeof(double), file);
    WriteAll(out, series.data(), series.size() * sizeof(double), file);
}

SeriesIndex IndexMemberSeries(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, Closer> in(std::fopen(file.c_str(), "rb"));
    if (!in) throw Exception("cannot read " + file.string());
    const std::uint64_t size = std::filesystem::file_size(file);
    SeriesIndex index;
    char mark[kMemberSeriesMark.size()];
    const std::size_t markBytes = ReadSome(in.get(), mark, sizeof mark, file);
    // Only the bytes that were read are compared, so an empty file or a mark cut off after four
    // bytes passes here and returns below with `end` at 0.
    if (std::string_view(mark, markBytes) != kMemberSeriesMark.substr(0, markBytes)) {
        throw Exception(file.string() +
                        " is not a member series file of this version (one written before its records had "
                        "checksums cannot be checked): carry the study on in a new results folder");
    }
    if (markBytes < sizeof mark) return index;
    index.end = sizeof mark;
    std::vector<unsigned char> buffer;
    std::uint64_t previous = 0;
    bool any = false;
    for (;;) {
        unsigned char head[kHeadBytes];
        // `index.end` stays at the end of the last whole record and never passes `size`, so the
        // subtraction cannot wrap. Fewer than 32 bytes left means the end of the file or a head
        // cut short.
        if (size - index.end < sizeof head || ReadSome(in.get(), head, sizeof head, file) < sizeof head) break;
        std::uint64_t counts[3];
        std::uint32_t crcs[2];
        std::memcpy(counts, head, sizeof counts);
        std::memcpy(crcs, head + sizeof counts, sizeof crcs);
        // The counts are checked before any use: a damaged one could otherwise look like a cut-off
        // record or ask for a huge buffer.
        if (Crc(counts, sizeof counts) != crcs[0]) {
            throw Exception(file.string() + " is damaged at byte " + std::to_string(index.end) + " (the record " +
                            (any ? "after " + MemberName(previous) : std::string("of the first member")) +
                            " fails its checksum): carry the study on in a new results folder");
        }
        const std::uint64_t left = size - index.end - kHeadBytes;
        // Dividing avoids the overflow that multiplying a large count by 8 could cause. With 80
        // bytes left there is room for 10 doubles, so 4 times leave room for 6 values; the first
        // test keeps the second's subtraction from wrapping.
        if (counts[1] > left / sizeof(double) || counts[2] > left / sizeof(double) - counts[1]) break;
        const std::uint64_t bytes = (counts[1] + counts[2]) * sizeof(double);
        buffer.resize(bytes);
        // A member stopped before its first output has no doubles, and an empty buffer may have no data.
        if (bytes != 0 && ReadSome(in.get(), buffer.data(), bytes, file) < bytes) break;
        if (Crc(buffer.data(), bytes) != crcs[1]) {
            throw Exception(file.string() + ": the outputs of " + MemberName(counts[0]) +
                            " are damaged (their record fails its checksum): carry the study on in a new results "
                            "folder");
        }
        // The offset skips the head. A first record at byte 8 with 2 times and 3 values has its
        // doubles at 40, and `end` moves to 80.
        index.records[counts[0]] = SeriesRecord{index.end + kHeadBytes, counts[1], counts[2]};
        index.end += kHeadBytes + bytes;
        previous = counts[0];
        any = true;
    }
    return index;
}

MemberSeriesReader::MemberSeriesReader(const std::filesystem::path& file) : file_(file) {
    // O_CLOEXEC keeps the descriptor from passing to a program this process starts.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Exception("cannot read " + file.string() + ": " + std::strerror(errno));
}

MemberSeriesReader::~MemberSeriesReader() {
    if (fd_ >= 0) ::close(fd_);
}

void MemberSeriesReader::Read(const SeriesRecord& record, std::uint64_t first, std::span<double> into) const {
    // Places are counted in doubles across times and values together: in a record of 2 times and 3
    // values, `first` 2 is the first value, and reading more than 3 from there raises.
    if (first + into.size() > record.times + record.values) throw Exception("outside its record: " + file_.string());
    auto* bytes = reinterpret_cast<char*>(into.data());
    std::size_t left = into.size_bytes();
    off_t at = static_cast<off_t>(record.offset + first * sizeof(double));
    while (left != 0) {
        // pread takes its own position and leaves the descriptor's alone, so calls on several
        // threads do not disturb each other.
        const ssize_t got = ::pread(fd_, bytes, left, at);
        // A signal arrived before anything was read, so the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ends before the record does, so it has shrunk since it was indexed.
        // A short positive count just goes round the loop for the rest.
        if (got <= 0) throw Exception("cannot read " + file_.string() + (got < 0 ? ": " + std::string(std::strerror(errno)) : ": it was cut short"));
        bytes += got;
        left -= static_cast<std::size_t>(got);
        at += got;
    }
}

MemberSeries MemberSeriesReader::Whole(const SeriesRecord& record) const {
    MemberSeries s{std::vector<double>(record.times), std::vector<double>(record.values)};
    Read(record, 0, s.times);
    // The values follow the times, so their first double is number `record.times`.
    Read(record, record.times, s.series);
    return s;
}

}  // namespace fex::experiment

#include "studyrun/member_series_file.h"

#include <cstdint>
#include <cstring>

#include "model/exceptions.h"

namespace fex::experiment {

namespace {

void WriteAll(std::FILE* out, const void* data, std::size_t bytes, const std::filesystem::path& file) {
    if (bytes != 0 && std::fwrite(data, 1, bytes, out) != bytes) throw Exception("cannot write " + file.string());
}

}  // namespace

void WriteMemberSeries(std::FILE* out, const std::filesystem::path& file, std::size_t member,
                       const std::vector<double>& times, const std::vector<double>& series) {
    const std::uint64_t head[3] = {member, times.size(), series.size()};
    WriteAll(out, head, sizeof head, file);
    WriteAll(out, times.data(), times.size() * sizeof(double), file);
    WriteAll(out, series.data(), series.size() * sizeof(double), file);
}

std::map<std::size_t, MemberSeries> ReadMemberSeries(std::string_view data, std::size_t& end) {
    std::map<std::size_t, MemberSeries> found;
    std::size_t pos = 0;
    while (pos + 3 * sizeof(std::uint64_t) <= data.size()) {
        std::uint64_t head[3];
        std::memcpy(head, data.data() + pos, sizeof head);
        if (head[1] > data.size() || head[2] > data.size()) break;
        const std::size_t bytes = (head[1] + head[2]) * sizeof(double);
        if (pos + sizeof head + bytes > data.size()) break;
        MemberSeries s{std::vector<double>(head[1]), std::vector<double>(head[2])};
        // An empty vector's data() may be null, which memcpy must not be given even for no bytes.
        if (head[1] != 0) std::memcpy(s.times.data(), data.data() + pos + sizeof head, head[1] * sizeof(double));
        if (head[2] != 0) {
            std::memcpy(s.series.data(), data.data() + pos + sizeof head + head[1] * sizeof(double),
                        head[2] * sizeof(double));
        }
        found[head[0]] = std::move(s);
        pos += sizeof head + bytes;
    }
    end = pos;
    return found;
}

}  // namespace fex::experiment

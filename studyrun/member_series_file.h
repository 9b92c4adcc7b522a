#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

namespace fex::experiment {

// member_series.bin: the outputs over time of the members that completed, one record per
// member in the order they ended: three 64-bit counts (member from 0, times, values) and
// then the times and the values as doubles, in the machine's byte order.

inline constexpr std::string_view kMemberSeriesName = "member_series.bin";

struct MemberSeries {
    std::vector<double> times;
    std::vector<double> series;
};

// Raises Exception naming `file` when the record cannot be written whole.
void WriteMemberSeries(std::FILE* out, const std::filesystem::path& file, std::size_t member,
                       const std::vector<double>& times, const std::vector<double>& series);

// The whole records of `data` by member (a later record of a member replaces an earlier
// one), and in `end` the bytes they take: a record cut off by a kill is left out.
std::map<std::size_t, MemberSeries> ReadMemberSeries(std::string_view data, std::size_t& end);

}  // namespace fex::experiment

/*
 * Summarises each variable at each time across members without loading all series at once. A first
 * pass takes the times from the first member and picks the records that fit them; a second reads a
 * window of times from each picked record, gathers the values by variable and time, and summarises
 * each group.
 */
#include "studyrun/series_quantiles.h"

#include <algorithm>
#include <string>

#include "model/exceptions.h"
#include "studyrun/member_series_file.h"

namespace fex::experiment {

SeriesSummaries SummariseMemberSeries(const std::filesystem::path& file, std::span<const std::size_t> members,
                                      std::size_t variables, std::size_t blockBytes) {
    SeriesSummaries out;
    if (members.empty()) return out;
    const SeriesIndex index = IndexMemberSeries(file);
    const MemberSeriesReader reader(file);
    std::vector<SeriesRecord> used;
    std::vector<double> times;
    bool first = true;
    for (const std::size_t member : members) {
        const auto found = index.records.find(member);
        if (found == index.records.end()) {
            throw Exception(file.string() + " holds no outputs over time of member " + std::to_string(member + 1) +
                            ", which completed");
        }
        const SeriesRecord& r = found->second;
        if (first) {
            out.times.resize(r.times);
            reader.Read(r, 0, out.times);
            first = false;
        } else {
            if (r.times != out.times.size()) continue;
            times.resize(r.times);
            reader.Read(r, 0, times);
            if (times != out.times) continue;
        }
        // The first member also has to pass this test, so it can set the times and still be left
        // out of the figures.
        if (r.values == variables * r.times) used.push_back(r);
    }
    const std::size_t T = out.times.size();
    out.summaries.resize(variables * T);
    if (T == 0 || variables == 0) return out;

    const std::size_t n = used.size();
    // At least 1, as no record may have been picked and the next line divides by it.
    const std::size_t perTime = std::max<std::size_t>(1, n * variables);
    // With 8000 bytes, 10 members and 5 variables, 1000 doubles over 50 per time give 20 times a
    // block.
    const std::size_t block = std::clamp<std::size_t>(blockBytes / sizeof(double) / perTime, 1, T);
    std::vector<double> values(n * variables * block);
    std::vector<double> run(block);
    for (std::size_t t0 = 0; t0 < T; t0 += block) {
        const std::size_t b = std::min(block, T - t0);
        // Column (v, j) of the block takes the members' values at time t0 + j one after
        // the other, so that each column is sorted where it lies.
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t v = 0; v < variables; ++v) {
                // A record holds its T times first, then T values per variable.
                reader.Read(used[i], T + v * T + t0, std::span<double>(run.data(), b));
                // Strides use `b`, not `block`, because the last window may be shorter.
                for (std::size_t j = 0; j < b; ++j) values[(v * b + j) * n + i] = run[j];
            }
        }
        for (std::size_t v = 0; v < variables; ++v) {
            for (std::size_t j = 0; j < b; ++j) {
                out.summaries[v * T + t0 + j] = study::SummariseValues(std::span<double>(values.data() + (v * b + j) * n, n));
            }
        }
    }
    return out;
}

}  // namespace fex::experiment

#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <vector>

#include "study/ensemble_statistics.h"

namespace fex::experiment {

struct SeriesSummaries {
    std::vector<double> times;                   // those of the first member
    std::vector<study::OutputSummary> summaries;  // variable v at time t at v * times + t
};

// The ensemble summaries of `members` (ascending member numbers) from their records in
// `file`, read in blocks of times that hold at most `blockBytes` of the members' values
// (at least one time): beyond the block and an index of the records, nothing grows
// with the members. The same figures as
// study::SummariseEnsemble over the members' series in memory. A member whose times
// differ from the first member's, or whose values are not `variables` blocks of them,
// is left out. Raises Exception naming the file for a member without a record and for a
// record that fails its checksum (naming the member).
SeriesSummaries SummariseMemberSeries(const std::filesystem::path& file, std::span<const std::size_t> members,
                                      std::size_t variables, std::size_t blockBytes);

}  // namespace fex::experiment

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/fit_statistics.h"
#include "fileio/observation_file.h"

namespace fex {

// The observations of `symbol` from every set, in time order. Two sets that measured at
// the same time both count; a sd column in only some of the sets leaves NaN for the rest.
ObservedSeries MergedObservations(std::span<const ObservationSet> sets, std::string_view symbol);

// How well one column of a run matches its observations over the times they share.
// `problem` says why there are no statistics when the run's times cannot be paired (an
// output file holding two runs one after the other).
struct ColumnFit {
    FitStatistics statistics;
    std::string problem;
};

ColumnFit FitColumn(std::span<const double> simTimes, std::span<const double> simValues,
                    const ObservedSeries& observed);

}  // namespace fex

#pragma once

#include <span>
#include <string>
#include <string_view>

#include "analysis/fit_statistics.h"
#include "fileio/observation_file.h"
#include "model/stypes.h"

namespace fex {

// The observations of `symbol` (of one measure) from every set, in time order. Two sets that measured at
// the same time both count; a sd column in only some of the sets leaves NaN for the rest.
ObservedSeries MergedObservations(std::span<const ObservationSet> sets, std::string_view symbol,
                                  ObservedMeasure measure = ObservedMeasure::Value);

// The pairs of a run's column with observations of either measure: at the observations'
// times, or daily totals against the column's change over each day (PairDailyChange, with
// the run's reset period, 0 for none).
FitPairs PairObserved(std::span<const double> simTimes, std::span<const double> simValues,
                      const ObservedSeries& observed, int resetPeriod = 0);

// How well one column of a run matches its observations over the times they share.
// `problem` says why there are no statistics when the run's times cannot be paired (an
// output file holding two runs one after the other).
struct ColumnFit {
    FitStatistics statistics;
    std::string problem;
};

// The period of a run's state reset, in days; 0 when the run resets nothing.
int ResetPeriodOf(const TRunOptions& options);

ColumnFit FitColumn(std::span<const double> simTimes, std::span<const double> simValues,
                    const ObservedSeries& observed, int resetPeriod = 0);

}  // namespace fex

/*
 * Connects sets of observations to the fit statistics. MergedObservations joins the series of one
 * symbol and measure into a single one in time order, PairObserved picks the pairing that suits
 * the measure, and FitColumn turns the pairs into statistics or a message.
 */
#include "analysis/observed_fit.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>
#include <vector>

namespace fex {

ObservedSeries MergedObservations(std::span<const ObservationSet> sets, std::string_view symbol,
                                  ObservedMeasure measure) {
    ObservedSeries all;
    all.symbol = std::string(symbol);
    all.measure = measure;
    // Must be known before joining: if a later set has standard deviations, earlier sets without
    // them need NaN entries so that sd stays in step with times.
    bool anySd = false;
    for (const ObservationSet& set : sets) {
        if (const ObservedSeries* s = set.Find(symbol, measure)) anySd = anySd || s->HasSd();
    }
    for (const ObservationSet& set : sets) {
        const ObservedSeries* s = set.Find(symbol, measure);
        if (s == nullptr) continue;
        all.times.insert(all.times.end(), s->times.begin(), s->times.end());
        all.values.insert(all.values.end(), s->values.begin(), s->values.end());
        if (!anySd) continue;
        if (s->HasSd()) {
            all.sd.insert(all.sd.end(), s->sd.begin(), s->sd.end());
        } else {
            all.sd.insert(all.sd.end(), s->times.size(), std::numeric_limits<double>::quiet_NaN());
        }
    }
    // Sorts indexes rather than values so that one order applies to times, values and sd alike.
    // Times 1, 3 from one set and 2 from the next give the order 0, 2, 1; equal times keep the
    // order of the sets.
    std::vector<std::size_t> order(all.times.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return all.times[a] < all.times[b]; });
    const auto permuted = [&order](const std::vector<double>& v) {
        std::vector<double> out;
        out.reserve(v.size());
        for (const std::size_t i : order) out.push_back(v[i]);
        return out;
    };
    all.times = permuted(all.times);
    all.values = permuted(all.values);
    // Without any standard deviations sd is empty, and indexing it by this order would read past
    // its end.
    if (anySd) all.sd = permuted(all.sd);
    return all;
}

FitPairs PairObserved(std::span<const double> simTimes, std::span<const double> simValues,
                      const ObservedSeries& observed, int resetPeriod) {
    if (observed.measure == ObservedMeasure::DailyChange) {
        return PairDailyChange(simTimes, simValues, observed.times, observed.values, observed.sd, resetPeriod);
    }
    return PairWithSimulation(simTimes, simValues, observed.times, observed.values, observed.sd);
}

int ResetPeriodOf(const TRunOptions& options) {
    // 0 tells PairDailyChange that there are no resets.
    return !options.NormalRun && options.ResetStates && options.ResetStatesEvery > 0 ? options.ResetStatesEvery : 0;
}

ColumnFit FitColumn(std::span<const double> simTimes, std::span<const double> simValues,
                    const ObservedSeries& observed, int resetPeriod) {
    ColumnFit fit;
    try {
        fit.statistics = ComputeFitStatistics(PairObserved(simTimes, simValues, observed, resetPeriod));
    } catch (const std::exception& error) {
        // A failed pairing leaves the statistics empty with n = 0, and the message tells this
        // apart from a column that has no pairs.
        fit.problem = error.what();
    }
    return fit;
}

}  // namespace fex

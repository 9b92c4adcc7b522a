/*
 * Reduces ensemble members to a mean and quantiles per output column. SummariseEnsemble picks the
 * usable members, gathers one column at a time and hands it to SummariseValues, which sorts it so
 * that the quantiles can be read by interpolation.
 */
#include "study/ensemble_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fex::study {

namespace {

double QuantileOfSorted(std::span<const double> sorted, double p) {
    if (sorted.empty()) return std::numeric_limits<double>::quiet_NaN();
    // With 5 values, p = 0.95 gives h = 3.8: the fourth smallest value plus 0.8 of the step to the
    // fifth.
    const double h = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(h));
    // Reached for p = 1 and for a single value, where there is no upper neighbour to read.
    if (below + 1 >= sorted.size()) return sorted.back();
    const double fraction = h - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[below + 1] - sorted[below]);
}

}  // namespace

double SortedQuantile(const std::vector<double>& sorted, double p) { return QuantileOfSorted(sorted, p); }

OutputSummary SummariseValues(std::span<double> values) {
    std::sort(values.begin(), values.end());
    OutputSummary s;
    s.members = values.size();
    double sum = 0.0;
    for (double x : values) sum += x;
    s.mean = values.empty() ? std::numeric_limits<double>::quiet_NaN() : sum / static_cast<double>(values.size());
    for (std::size_t q = 0; q < kEnsembleProbabilities.size(); ++q) {
        s.quantiles[q] = QuantileOfSorted(values, kEnsembleProbabilities[q]);
    }
    return s;
}

std::vector<OutputSummary> SummariseEnsemble(const std::vector<MemberResult>& members, std::size_t variables,
                                             std::size_t times) {
    const std::size_t columns = variables * times;
    std::vector<const MemberResult*> used;
    for (const auto& m : members) {
        if (!m.Failed() && m.values.size() == columns) used.push_back(&m);
    }
    std::vector<OutputSummary> summaries(columns);
    std::vector<double> column(used.size());
    for (std::size_t c = 0; c < columns; ++c) {
        // SummariseValues sorts the buffer in place, so it is refilled whole for each column.
        for (std::size_t i = 0; i < used.size(); ++i) column[i] = used[i]->values[c];
        summaries[c] = SummariseValues(column);
    }
    return summaries;
}

}  // namespace fex::study

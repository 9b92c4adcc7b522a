#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "study/member_function.h"

namespace fex::study {

inline constexpr std::array<double, 5> kEnsembleProbabilities{0.05, 0.25, 0.50, 0.75, 0.95};

// Quantile of sorted values by linear interpolation between order statistics (Hyndman
// and Fan's definition 7, the default of R and NumPy): position p * (n - 1) counted from
// the smallest value. NaN for an empty sample.
double SortedQuantile(const std::vector<double>& sorted, double p);

struct OutputSummary {
    std::size_t members = 0;  // members that ran without error and entered the figures
    double mean = 0.0;
    std::array<double, kEnsembleProbabilities.size()> quantiles{};
};

// The summary of one output at one time over the members' `values`, which it sorts.
OutputSummary SummariseValues(std::span<double> values);

// Each member's values hold `variables` blocks of `times` values, variable by variable.
// The summary for variable v at time t is at v * times + t. Failed members are skipped,
// as is a member whose values do not have the expected length.
std::vector<OutputSummary> SummariseEnsemble(const std::vector<MemberResult>& members, std::size_t variables,
                                             std::size_t times);

}  // namespace fex::study

/*
 * Turns one parameter's draws into equal-width bins for a chart. NaN draws are dropped and the
 * copy is sorted; its ends then give the span and its quartiles the bin width. Sorting has to come
 * first, since both are read by position.
 */
#include "ui/study_results/posterior_histogram.h"

#include <algorithm>
#include <cmath>

namespace fex::ui {

namespace {

constexpr std::size_t kFewestBins = 10;
constexpr std::size_t kMostBins = 60;

// The sorted draws' quantile at p, interpolated between neighbours.
double SortedQuantile(const std::vector<double>& sorted, double p) {
    // For four values and p = 0.25, at is 0.75: three quarters of the way from the first value to
    // the second. An empty vector would wrap size() - 1, so the caller rules it out.
    const double at = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (at - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

}  // namespace

std::vector<HistogramBin> PosteriorHistogram(std::vector<double> draws) {
    draws.erase(std::remove_if(draws.begin(), draws.end(), [](double v) { return std::isnan(v); }), draws.end());
    if (draws.empty()) return {};
    std::sort(draws.begin(), draws.end());
    const double low = draws.front();
    const double high = draws.back();
    const auto n = static_cast<double>(draws.size());
    if (!(high > low)) return {{low, high, draws.size()}};
    const double iqr = SortedQuantile(draws, 0.75) - SortedQuantile(draws, 0.25);
    // 1000 draws spanning 10 with an iqr of 2 give a width of 2 * 2 / 10 = 0.4, so 25 bins.
    double bins = iqr > 0 ? std::ceil((high - low) / (2 * iqr / std::cbrt(n))) : std::ceil(std::log2(n)) + 1;
    bins = std::clamp(bins, static_cast<double>(kFewestBins), static_cast<double>(kMostBins));
    const auto count = static_cast<std::size_t>(bins);
    const double width = (high - low) / bins;
    std::vector<HistogramBin> histogram(count);
    for (std::size_t b = 0; b < count; ++b) {
        histogram[b].lower = low + width * static_cast<double>(b);
        histogram[b].upper = b + 1 == count ? high : low + width * static_cast<double>(b + 1);
    }
    for (const double v : draws) {
        auto b = static_cast<std::size_t>((v - low) / width);
        // The largest draw divides to about count, one past the last bin.
        b = std::min(b, count - 1);
        // Rounding in the division may put a draw one bin off the edges it is compared with.
        while (b > 0 && v < histogram[b].lower) --b;
        while (b + 1 < count && v >= histogram[b + 1].lower) ++b;
        ++histogram[b].count;
    }
    return histogram;
}

}  // namespace fex::ui

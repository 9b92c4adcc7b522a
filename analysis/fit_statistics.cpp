/*
 * Pairs observations with simulated values and measures how well they agree. PairWithSimulation
 * validates the input and interpolates the simulation at each observation's time; PairDailyChange
 * builds on its result and subtracts the value one day earlier. MomentsOf reduces the pairs to
 * means, spreads and squared error, from which ComputeFitStatistics derives the scores, leaving
 * those empty whose divisor would be zero.
 */
#include "analysis/fit_statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "model/exceptions.h"

namespace fex {
namespace {

void RequireSameLength(std::size_t a, std::size_t b, const char* what) {
    if (a != b) throw Exception(std::string(what) + ": " + std::to_string(a) + " times but " + std::to_string(b) + " values");
}

// The simulated value at `t` within the rows' range: the row's own value at a row's time,
// the straight line between the two rows around it otherwise.
double SimulatedAt(std::span<const double> times, std::span<const double> values, double t) {
    // Needs t between the first and last time, so that the search finds a row and, unless t is
    // that row's time, a row before it exists. For rows at 10 and 20 with values 4 and 8, t = 15
    // gives w = 0.5 and the result 6.
    const auto at = std::lower_bound(times.begin(), times.end(), t);
    const auto b = static_cast<std::size_t>(at - times.begin());
    // An exact hit returns without reading the neighbouring row, so a NaN there does not spoil it.
    if (times[b] == t) return values[b];
    const std::size_t a = b - 1;
    const double w = (t - times[a]) / (times[b] - times[a]);
    return values[a] + w * (values[b] - values[a]);
}

bool AllEqual(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [&](double x) { return x == v.front(); });
}

}  // namespace

FitPairs PairWithSimulation(std::span<const double> simTimes, std::span<const double> simValues,
                            std::span<const double> obsTimes, std::span<const double> obsValues,
                            std::span<const double> obsSd) {
    RequireSameLength(simTimes.size(), simValues.size(), "simulation");
    RequireSameLength(obsTimes.size(), obsValues.size(), "observations");
    if (!obsSd.empty()) RequireSameLength(obsTimes.size(), obsSd.size(), "standard deviations of the observations");
    // Strictly rising, finite times keep the binary search valid and the divisor of the
    // interpolation above zero.
    for (std::size_t i = 0; i < simTimes.size(); ++i) {
        if (!std::isfinite(simTimes[i]) || (i > 0 && !(simTimes[i] > simTimes[i - 1]))) {
            throw Exception("The simulated times must increase from row to row; row " + std::to_string(i + 1) +
                            " does not follow on row " + std::to_string(i) + ".");
        }
    }
    FitPairs pairs;
    if (simTimes.empty()) return pairs;
    for (std::size_t i = 0; i < obsTimes.size(); ++i) {
        const double t = obsTimes[i];
        // Leaves out times that SimulatedAt cannot take. Observations may come in any order, and
        // the pairs keep that order.
        if (!std::isfinite(t) || std::isnan(obsValues[i]) || t < simTimes.front() || t > simTimes.back()) continue;
        const double sim = SimulatedAt(simTimes, simValues, t);
        if (std::isnan(sim)) continue;
        pairs.times.push_back(t);
        pairs.simulated.push_back(sim);
        pairs.observed.push_back(obsValues[i]);
        pairs.sd.push_back(obsSd.empty() ? std::numeric_limits<double>::quiet_NaN() : obsSd[i]);
    }
    return pairs;
}

FitPairs PairDailyChange(std::span<const double> simTimes, std::span<const double> simValues,
                         std::span<const double> obsTimes, std::span<const double> obsValues,
                         std::span<const double> obsSd, int resetPeriod) {
    // The checks and the reading of S(T) are those of the pairing at a time.
    const FitPairs ends = PairWithSimulation(simTimes, simValues, obsTimes, obsValues, obsSd);
    FitPairs pairs;
    for (std::size_t i = 0; i < ends.Count(); ++i) {
        const double t = ends.times[i];
        const double before = t - 1;
        // The day's end already lies within the rows, so checking its start is enough for
        // SimulatedAt.
        if (before < simTimes.front()) continue;
        const double dayStart = std::nearbyint(before);
        // With a period of 365, the observation at 366 has its day start at 365, whose row holds
        // the value before the reset, so the change counts from 0. The observation at 365 still
        // uses S(365) - S(364). Day 0 is excluded because it is the run's start and its row is
        // read as it stands. The small tolerance absorbs rounding in the observation's time.
        const bool afterReset = resetPeriod > 0 && dayStart > 0 && std::fabs(before - dayStart) < 1e-9 &&
                                std::fmod(dayStart, static_cast<double>(resetPeriod)) == 0;
        const double start = afterReset ? 0.0 : SimulatedAt(simTimes, simValues, before);
        if (std::isnan(start)) continue;
        pairs.times.push_back(t);
        pairs.simulated.push_back(ends.simulated[i] - start);
        pairs.observed.push_back(ends.observed[i]);
        pairs.sd.push_back(ends.sd[i]);
    }
    return pairs;
}

PairMoments MomentsOf(const FitPairs& pairs) {
    PairMoments m;
    m.n = pairs.Count();
    if (m.n == 0) return m;
    const double n = static_cast<double>(m.n);
    double sumSim = 0, sumObs = 0;
    for (std::size_t i = 0; i < m.n; ++i) {
        sumSim += pairs.simulated[i];
        sumObs += pairs.observed[i];
    }
    m.meanSimulated = sumSim / n;
    m.meanObserved = sumObs / n;
    // A second pass over the deviations from the finished means loses less precision than
    // subtracting large sums of squares.
    double ss = 0, so = 0, sc = 0, se = 0;
    for (std::size_t i = 0; i < m.n; ++i) {
        const double ds = pairs.simulated[i] - m.meanSimulated;
        const double dobs = pairs.observed[i] - m.meanObserved;
        const double e = pairs.simulated[i] - pairs.observed[i];
        ss += ds * ds;
        so += dobs * dobs;
        sc += ds * dobs;
        se += e * e;
    }
    // A constant series has no spread at all, even where its mean is not exact.
    m.varianceSimulated = AllEqual(pairs.simulated) ? 0.0 : ss / n;
    // The zero must be exact because callers test the variance with > 0 before dividing; a
    // rounding remainder would pass that test and yield a meaningless score.
    m.varianceObserved = AllEqual(pairs.observed) ? 0.0 : so / n;
    m.covariance = sc / n;
    m.sumSquaredError = se;
    return m;
}

FitStatistics ComputeFitStatistics(const FitPairs& pairs) {
    const PairMoments m = MomentsOf(pairs);
    FitStatistics s;
    s.n = m.n;
    if (m.n == 0) return s;
    const double n = static_cast<double>(m.n);
    s.bias = m.meanSimulated - m.meanObserved;
    s.rmse = std::sqrt(m.sumSquaredError / n);
    // n times the population variance is the sum of squared deviations of the observations. For
    // simulated 1, 2, 3 against observed 2, 3, 4 the squared error is 3 and that sum is 2, so NSE
    // is -0.5, while the bias is -1 and R² is 1.
    if (m.varianceObserved > 0) s.nse = 1.0 - m.sumSquaredError / (n * m.varianceObserved);
    if (m.varianceObserved > 0 && m.varianceSimulated > 0) {
        const double r = m.covariance / std::sqrt(m.varianceSimulated * m.varianceObserved);
        s.r2 = r * r;
        if (m.meanObserved != 0) {
            // In the same example alpha is 1 and beta is 2/3, so KGE is about 0.667.
            const double alpha = std::sqrt(m.varianceSimulated / m.varianceObserved);
            const double beta = m.meanSimulated / m.meanObserved;
            s.kge = 1.0 - std::sqrt((r - 1) * (r - 1) + (alpha - 1) * (alpha - 1) + (beta - 1) * (beta - 1));
        }
    }
    return s;
}

}  // namespace fex

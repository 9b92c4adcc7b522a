#include "study/chain_diagnostics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <boost/math/distributions/normal.hpp>


namespace fex::study {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Type 7 quantile of sorted draws, formed as (1 - h) a + h b, and the median of an even
// count as (a + b) / 2: the forms of the reference implementation, whose folded draws
// then tie where its do (two draws either side of the median fold onto one distance).
double DrawsQuantile(const std::vector<double>& sorted, double p) {
    const double index = p * static_cast<double>(sorted.size() - 1);
    const auto lo = static_cast<std::size_t>(std::floor(index));
    const double h = index - static_cast<double>(lo);
    if (h == 0.0 || lo + 1 >= sorted.size() || sorted[lo + 1] == sorted[lo]) return sorted[lo];
    return (1.0 - h) * sorted[lo] + h * sorted[lo + 1];
}

double DrawsMedian(const std::vector<double>& sorted) {
    const std::size_t n = sorted.size();
    return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
}

// A single half chain stays as it is, as there is nothing to split.
ChainDraws SplitChains(const ChainDraws& chains) {
    const std::size_t n = chains.empty() ? 0 : chains.front().size();
    if (n < 2) return chains;
    const std::size_t half = n / 2;
    const std::size_t secondFrom = n - half;
    ChainDraws split;
    split.reserve(2 * chains.size());
    for (const auto& c : chains) split.emplace_back(c.begin(), c.begin() + static_cast<std::ptrdiff_t>(half));
    for (const auto& c : chains) split.emplace_back(c.begin() + static_cast<std::ptrdiff_t>(secondFrom), c.end());
    return split;
}

std::vector<double> AllDraws(const ChainDraws& chains) {
    std::vector<double> all;
    for (const auto& c : chains) all.insert(all.end(), c.begin(), c.end());
    return all;
}

// No figure from draws with a NaN or an infinity, or from draws that are all alike.
bool Unusable(const ChainDraws& chains) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    std::size_t count = 0;
    for (const auto& c : chains) {
        for (double x : c) {
            if (!std::isfinite(x)) return true;
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            ++count;
        }
    }
    return count == 0 || std::fabs(hi - lo) < std::numeric_limits<double>::epsilon();
}

// Normal scores of the ranks over all chains, ties given their average rank.
ChainDraws NormalScores(const ChainDraws& chains) {
    std::vector<std::pair<double, std::size_t>> order;
    for (const auto& c : chains) {
        for (double x : c) order.emplace_back(x, order.size());
    }
    const std::size_t s = order.size();
    std::sort(order.begin(), order.end());
    std::vector<double> rank(s);
    for (std::size_t i = 0; i < s;) {
        std::size_t j = i;
        while (j + 1 < s && order[j + 1].first == order[i].first) ++j;
        const double average = 0.5 * static_cast<double>(i + j) + 1.0;
        for (std::size_t k = i; k <= j; ++k) rank[order[k].second] = average;
        i = j + 1;
    }
    // In double throughout: the default promotes to long double, some times slower for
    // no digit the comparison with the reference needs.
    using Policy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
    const boost::math::normal_distribution<double, Policy> normal;
    const double denominator = static_cast<double>(s) - 2.0 * 0.375 + 1.0;
    ChainDraws z(chains.size());
    std::size_t at = 0;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        z[c].reserve(chains[c].size());
        for (std::size_t t = 0; t < chains[c].size(); ++t) {
            z[c].push_back(boost::math::quantile(normal, (rank[at++] - 0.375) / denominator));
        }
    }
    return z;
}

double Mean(const std::vector<double>& x) {
    double sum = 0.0;
    for (double v : x) sum += v;
    return sum / static_cast<double>(x.size());
}

double SampleVariance(const std::vector<double>& x, double mean) {
    double squares = 0.0;
    for (double v : x) squares += (v - mean) * (v - mean);
    return squares / static_cast<double>(x.size() - 1);
}

double BasicRHat(const ChainDraws& chains) {
    if (Unusable(chains)) return NaN;
    const std::size_t n = chains.front().size();
    std::vector<double> means;
    double within = 0.0;
    for (const auto& c : chains) {
        means.push_back(Mean(c));
        within += n > 1 ? SampleVariance(c, means.back()) : NaN;
    }
    within /= static_cast<double>(chains.size());
    const double dn = static_cast<double>(n);
    const double between = chains.size() > 1 ? dn * SampleVariance(means, Mean(means)) : NaN;
    return std::sqrt((between / within + dn - 1.0) / dn);
}

// The effective sample size of the chains as they are (no split, no ranks).
double BasicEss(const ChainDraws& chains) {
    const std::size_t m = chains.size();
    const std::size_t n = m == 0 ? 0 : chains.front().size();
    if (n < 3 || Unusable(chains)) return NaN;
    ChainDraws centred(m);
    std::vector<double> means(m);
    for (std::size_t c = 0; c < m; ++c) {
        means[c] = Mean(chains[c]);
        centred[c].reserve(n);
        for (double x : chains[c]) centred[c].push_back(x - means[c]);
    }
    // Autocovariances over n (not n - lag), averaged over the chains, each lag formed only
    // when the sum below reaches it; a chain that does not move has none.
    std::vector<bool> moves(m);
    for (std::size_t c = 0; c < m; ++c) {
        moves[c] = *std::max_element(chains[c].begin(), chains[c].end()) != *std::min_element(chains[c].begin(), chains[c].end());
    }
    const auto meanAutocovariance = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t c = 0; c < m; ++c) {
            if (!moves[c]) continue;
            const std::vector<double>& y = centred[c];
            double s = 0.0;
            for (std::size_t t = 0; t + lag < n; ++t) s += y[t] * y[t + lag];
            sum += s / static_cast<double>(n);
        }
        return sum / static_cast<double>(m);
    };
    const double dn = static_cast<double>(n);
    const double meanVar = meanAutocovariance(0) * dn / (dn - 1.0);
    double varPlus = meanVar * (dn - 1.0) / dn;
    if (m > 1) varPlus += SampleVariance(means, Mean(means));
    const auto rho = [&](std::size_t lag) { return 1.0 - (meanVar - meanAutocovariance(lag)) / varPlus; };

    std::vector<double> rhoHat(n, 0.0);
    std::size_t t = 0;
    double even = 1.0;
    double odd = rho(1);
    rhoHat[0] = even;
    rhoHat[1] = odd;
    while (t + 5 < n && !std::isnan(even + odd) && even + odd > 0.0) {
        t += 2;
        even = rho(t);
        odd = rho(t + 1);
        if (even + odd >= 0.0) {
            rhoHat[t] = even;
            rhoHat[t + 1] = odd;
        }
    }
    const std::size_t maxT = t;
    if (even > 0.0) rhoHat[maxT] = even;
    // Geyer's initial monotone sequence: the sums of pairs may only fall.
    for (t = 2; t + 2 <= maxT; t += 2) {
        if (rhoHat[t] + rhoHat[t + 1] > rhoHat[t - 2] + rhoHat[t - 1]) {
            rhoHat[t] = rhoHat[t + 1] = 0.5 * (rhoHat[t - 2] + rhoHat[t - 1]);
        }
    }
    const double draws = static_cast<double>(m) * dn;
    double sum = 0.0;
    for (std::size_t k = 0; k < std::max<std::size_t>(maxT, 1); ++k) sum += rhoHat[k];
    double tau = -1.0 + 2.0 * sum + rhoHat[maxT];
    tau = std::max(tau, 1.0 / std::log10(draws));
    return draws / tau;
}

double QuantileEss(const ChainDraws& chains, const std::vector<double>& sorted, double p) {
    const double q = DrawsQuantile(sorted, p);
    ChainDraws below(chains.size());
    for (std::size_t c = 0; c < chains.size(); ++c) {
        below[c].reserve(chains[c].size());
        for (double x : chains[c]) below[c].push_back(x <= q ? 1.0 : 0.0);
    }
    return BasicEss(SplitChains(below));
}

std::vector<double> SortedDraws(const ChainDraws& chains) {
    std::vector<double> sorted = AllDraws(chains);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

double TailRHat(const ChainDraws& chains, const std::vector<double>& sorted) {
    const double median = DrawsMedian(sorted);
    ChainDraws folded = chains;
    for (auto& c : folded) {
        for (double& x : c) x = std::fabs(x - median);
    }
    return BasicRHat(NormalScores(SplitChains(folded)));
}

double TailEss(const ChainDraws& chains, const std::vector<double>& sorted) {
    const double low = QuantileEss(chains, sorted, 0.05);
    const double high = QuantileEss(chains, sorted, 0.95);
    if (std::isnan(low) || std::isnan(high)) return NaN;
    return std::min(low, high);
}

double Larger(double bulk, double tail) { return std::isnan(bulk) || std::isnan(tail) ? NaN : std::max(bulk, tail); }

}  // namespace

double RankNormalisedRHat(const ChainDraws& chains) {
    if (Unusable(chains)) return NaN;
    return Larger(BasicRHat(NormalScores(SplitChains(chains))), TailRHat(chains, SortedDraws(chains)));
}

double BulkEss(const ChainDraws& chains) {
    if (Unusable(chains)) return NaN;
    return BasicEss(NormalScores(SplitChains(chains)));
}

double TailEss(const ChainDraws& chains) {
    if (Unusable(chains)) return NaN;
    return TailEss(chains, SortedDraws(chains));
}

ChainDiagnostics DiagnoseChains(const ChainDraws& chains, bool withTailEss) {
    if (Unusable(chains)) return {NaN, NaN, NaN};
    // The normal scores and the sorted draws serve more than one figure.
    const ChainDraws scores = NormalScores(SplitChains(chains));
    const std::vector<double> sorted = SortedDraws(chains);
    return {Larger(BasicRHat(scores), TailRHat(chains, sorted)), BasicEss(scores),
            withTailEss ? TailEss(chains, sorted) : NaN};
}

bool ChainsConverged(const std::vector<ChainDiagnostics>& diagnostics, double maxRHat, double minEss) {
    return !diagnostics.empty() && std::all_of(diagnostics.begin(), diagnostics.end(), [&](const ChainDiagnostics& d) {
        return d.rHat <= maxRHat && d.essBulk >= minEss;
    });
}

}  // namespace fex::study

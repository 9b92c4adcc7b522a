/*
 * Estimates the share of each output's variance that a parameter explains, alone and with its
 * interactions, and puts bootstrap intervals around both. MakeSaltelliDesign lays out blocks of k
 * + 2 points, and AnalyseSobol reads the members' results back by the same layout. It drops
 * incomplete blocks, gathers the rest into columns for one output at a time, and calls Estimate
 * first on all rows and then on each resample.
 */
#include "study/sobol_indices.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "study/ensemble_statistics.h"
#include "study/random_stream.h"
#include "study/sample_designs.h"

namespace fex::study {

SaltelliDesign MakeSaltelliDesign(std::size_t parameters, std::size_t baseSamples, std::uint64_t seed) {
    SaltelliDesign d;
    d.parameters = parameters;
    d.baseSamples = baseSamples;
    // A and B are halves of one sequence of 2k dimensions; two sequences of k dimensions with the
    // same seed would be identical.
    const PointSet base = ScrambledSobolPoints(baseSamples, 2 * parameters, seed);
    d.unitPoints.reserve(baseSamples * (parameters + 2));
    for (const auto& row : base) {
        const std::vector<double> a(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(parameters));
        const std::vector<double> b(row.begin() + static_cast<std::ptrdiff_t>(parameters), row.end());
        d.unitPoints.push_back(a);
        for (std::size_t i = 0; i < parameters; ++i) {
            // With a = (0.1, 0.2) and b = (0.7, 0.8) the block is (0.1, 0.2), (0.7, 0.2), (0.1,
            // 0.8), (0.7, 0.8).
            std::vector<double> ab = a;
            ab[i] = b[i];
            d.unitPoints.push_back(std::move(ab));
        }
        d.unitPoints.push_back(b);
    }
    return d;
}

namespace {

// The values of one output over the usable base rows: f(A), f(B) and f(AB_i).
struct OutputColumns {
    // Indexed by position among the usable rows, not by base row.
    std::vector<double> a;
    std::vector<double> b;
    std::vector<std::vector<double>> ab;
};

// `rows` may name a row more than once, which is how a resample weights it. The mean and variance
// are taken from those same rows, so each resample is a complete estimate. `first` and `total`
// must already hold k entries.
void Estimate(const OutputColumns& c, const std::vector<std::size_t>& rows, std::vector<double>& first,
              std::vector<double>& total) {
    const std::size_t k = c.ab.size();
    const double n = static_cast<double>(rows.size());
    double sum = 0.0;
    for (std::size_t r : rows) sum += c.a[r] + c.b[r];
    const double mean = sum / (2.0 * n);
    double squares = 0.0;
    for (std::size_t r : rows) squares += (c.a[r] - mean) * (c.a[r] - mean) + (c.b[r] - mean) * (c.b[r] - mean);
    const double variance = squares / (2.0 * n);
    for (std::size_t i = 0; i < k; ++i) {
        double s1 = 0.0;
        double st = 0.0;
        for (std::size_t r : rows) {
            // f(B) centred: uncentred, the mean times the (noisy) mean of f(AB_i) - f(A)
            // swamps the estimate when the output's mean is large against its spread.
            s1 += (c.b[r] - mean) * (c.ab[i][r] - c.a[r]);
            // Only parameter i differs between the two values, so half the mean square of their
            // difference estimates the variance that i has a part in.
            st += (c.a[r] - c.ab[i][r]) * (c.a[r] - c.ab[i][r]);
        }
        first[i] = s1 / n / variance;
        total[i] = st / (2.0 * n) / variance;
    }
}

}  // namespace

SobolAnalysis AnalyseSobol(const SaltelliDesign& design, const std::vector<MemberResult>& members,
                           const BootstrapSettings& bootstrap) {
    const std::size_t k = design.parameters;
    const std::size_t block = k + 2;
    if (members.size() != design.baseSamples * block) throw std::invalid_argument("one member per design point needed");
    std::size_t outputs = 0;
    for (const auto& m : members) {
        if (!m.Failed()) {
            outputs = m.values.size();
            break;
        }
    }
    std::vector<std::size_t> usable;
    for (std::size_t j = 0; j < design.baseSamples; ++j) {
        bool ok = true;
        // With k = 3 a block has 5 members, so base row 2 covers members 10 to 14.
        for (std::size_t m = j * block; m < (j + 1) * block; ++m) {
            ok = ok && !members[m].Failed() && members[m].values.size() == outputs;
        }
        if (ok) usable.push_back(j);
    }

    SobolAnalysis result;
    result.blocksUsed = usable.size();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Starting from NaN lets figures that are never computed read as unknown rather than as 0.
    result.indices.assign(k, std::vector<SobolIndex>(outputs, SobolIndex{nan, nan, nan, nan, nan, nan}));
    // A single block gives no spread between resamples, so the indices stay NaN and blocksUsed
    // tells the caller why.
    if (usable.size() < 2 || outputs == 0) return result;

    const std::size_t n = usable.size();
    std::vector<std::size_t> all(n);
    for (std::size_t r = 0; r < n; ++r) all[r] = r;
    std::vector<double> first(k);
    std::vector<double> total(k);
    std::vector<std::size_t> draw(n);
    // A confidence of 0.95 leaves 0.025 on each side, so the bounds are the 2.5% and 97.5%
    // quantiles.
    const double tail = (1.0 - bootstrap.confidence) / 2.0;
    std::vector<std::vector<double>> bootFirst(k, std::vector<double>(bootstrap.resamples));
    std::vector<std::vector<double>> bootTotal(k, std::vector<double>(bootstrap.resamples));

    for (std::size_t o = 0; o < outputs; ++o) {
        OutputColumns c{std::vector<double>(n), std::vector<double>(n), std::vector<std::vector<double>>(k, std::vector<double>(n))};
        for (std::size_t r = 0; r < n; ++r) {
            // The offsets mirror the design's order: A at 0, AB_i at 1 + i and B at k + 1.
            const std::size_t base = usable[r] * block;
            c.a[r] = members[base].values[o];
            for (std::size_t i = 0; i < k; ++i) c.ab[i][r] = members[base + 1 + i].values[o];
            c.b[r] = members[base + k + 1].values[o];
        }
        Estimate(c, all, first, total);
        // Copied out before the resampling, which reuses `first` and `total`.
        for (std::size_t i = 0; i < k; ++i) {
            result.indices[i][o].first = first[i];
            result.indices[i][o].total = total[i];
        }
        // Every output sees the same resamples, so its intervals do not depend on which
        // other outputs the study has.
        RandomStream random(bootstrap.seed);
        for (std::size_t s = 0; s < bootstrap.resamples; ++s) {
            // Whole blocks are drawn, so the values for A, B and AB_i of one base row stay
            // together.
            for (auto& r : draw) r = random.Index(n);
            Estimate(c, draw, first, total);
            for (std::size_t i = 0; i < k; ++i) {
                bootFirst[i][s] = first[i];
                bootTotal[i][s] = total[i];
            }
        }
        // Without resamples there is nothing to take quantiles of, and the intervals keep their
        // NaN.
        if (bootstrap.resamples == 0) continue;
        for (std::size_t i = 0; i < k; ++i) {
            // Sorting in place loses the resample order, which does no harm: the next output
            // overwrites every entry.
            std::sort(bootFirst[i].begin(), bootFirst[i].end());
            std::sort(bootTotal[i].begin(), bootTotal[i].end());
            SobolIndex& x = result.indices[i][o];
            x.firstLow = SortedQuantile(bootFirst[i], tail);
            x.firstHigh = SortedQuantile(bootFirst[i], 1.0 - tail);
            x.totalLow = SortedQuantile(bootTotal[i], tail);
            x.totalHigh = SortedQuantile(bootTotal[i], 1.0 - tail);
        }
    }
    return result;
}

}  // namespace fex::study

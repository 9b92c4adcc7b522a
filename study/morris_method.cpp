/*
 * Builds random one-at-a-time trajectories through the unit cube and turns the model's results at
 * their points into sensitivity figures per parameter and output. MakeMorrisDesign lays down k + 1
 * points per trajectory and records which parameter moved and in which direction; AnalyseMorris
 * divides each change in output by the step that caused it. The two share one row layout, so
 * members and values must be passed in the design's row order.
 */
#include "study/morris_method.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "study/random_stream.h"

namespace fex::study {

MorrisDesign MakeMorrisDesign(std::size_t parameters, std::size_t trajectories, std::size_t levels,
                              std::uint64_t seed) {
    if (levels < 2 || levels % 2 != 0) throw std::invalid_argument("Morris levels must be even and at least 2");
    MorrisDesign d;
    d.parameters = parameters;
    d.trajectories = trajectories;
    d.levels = levels;
    const double gridStep = 1.0 / static_cast<double>(levels - 1);
    const std::size_t baseLevels = levels / 2;  // the levels from which a step of delta stays in the cube
    // With 4 levels the grid step is 1/3 and delta is 2/3, so the bases 0 and 1/3 step up to 2/3
    // and 1.
    d.delta = static_cast<double>(baseLevels) * gridStep;

    RandomStream random(seed);
    std::vector<double> point(parameters);
    std::vector<std::size_t> order(parameters);
    for (std::size_t t = 0; t < trajectories; ++t) {
        std::vector<int> sign(parameters);
        for (std::size_t i = 0; i < parameters; ++i) {
            const double base = static_cast<double>(random.Index(baseLevels)) * gridStep;
            sign[i] = random.Index(2) == 0 ? 1 : -1;
            // A falling parameter starts delta above its base and later steps down to it, so both
            // directions stay in the cube and join the same pairs of levels.
            point[i] = sign[i] > 0 ? base : base + d.delta;
        }
        std::iota(order.begin(), order.end(), std::size_t{0});
        // A fresh shuffle per trajectory moves each parameter once, in random order. It draws from
        // the same stream as the bases and signs, so changing the order of the draws changes the
        // design a seed gives.
        for (std::size_t i = parameters; i > 1; --i) std::swap(order[i - 1], order[random.Index(i)]);

        d.unitPoints.push_back(point);
        for (std::size_t j = 0; j < parameters; ++j) {
            const std::size_t f = order[j];
            // The move is kept for the rest of the trajectory, so neighbouring rows differ in one
            // parameter.
            point[f] += sign[f] * d.delta;
            d.unitPoints.push_back(point);
            d.factors.push_back(f);
            d.signs.push_back(sign[f]);
        }
    }
    return d;
}

namespace {

struct EffectStatistics {
    double mu;
    double muStar;
    double sigma;
};

EffectStatistics Statistics(const std::vector<double>& e) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    // Without effects the figures are NaN rather than 0, which would read as a parameter without
    // influence.
    if (e.empty()) return {NaN, NaN, NaN};
    double sum = 0.0;
    double absSum = 0.0;
    for (double x : e) {
        sum += x;
        absSum += std::fabs(x);
    }
    const double n = static_cast<double>(e.size());
    const double mu = sum / n;
    double squares = 0.0;
    for (double x : e) squares += (x - mu) * (x - mu);
    // A single effect has a mean but no spread, as n - 1 would be 0.
    return {mu, absSum / n, e.size() > 1 ? std::sqrt(squares / (n - 1.0)) : NaN};
}

}  // namespace

std::vector<std::vector<MorrisIndex>> AnalyseMorris(const MorrisDesign& design,
                                                    const std::vector<MemberResult>& members,
                                                    const PointSet& values) {
    const std::size_t k = design.parameters;
    if (members.size() != design.unitPoints.size()) throw std::invalid_argument("one member per design point needed");
    const bool perUnit = !values.empty();
    if (perUnit && values.size() != members.size()) throw std::invalid_argument("one value row per design point needed");
    std::size_t outputs = 0;
    // The first member that ran sets the number of outputs. If none ran it stays 0 and each
    // parameter's result row is empty.
    for (const auto& m : members) {
        if (!m.Failed()) {
            outputs = m.values.size();
            break;
        }
    }
    // Effects per parameter and output, gathered in design order so that the sums are
    // formed the same way however the members were run.
    std::vector<std::vector<std::vector<double>>> effects(k, std::vector<std::vector<double>>(outputs));
    std::vector<std::vector<std::vector<double>>> unitEffects(k, std::vector<std::vector<double>>(outputs));
    for (std::size_t t = 0; t < design.trajectories; ++t) {
        for (std::size_t j = 0; j < k; ++j) {
            // With k = 3, t = 2 and j = 1 this compares rows 9 and 10, and the factor and sign
            // come from entry 7.
            const std::size_t row = t * (k + 1) + j;
            const MemberResult& from = members[row];
            const MemberResult& to = members[row + 1];
            // A failed member costs only the steps it is an end of; the trajectory's other steps
            // still count.
            if (from.Failed() || to.Failed() || from.values.size() != outputs || to.values.size() != outputs) continue;
            const std::size_t f = design.factors[t * k + j];
            const double step = design.signs[t * k + j] * design.delta;
            // The signed step in the parameter's own units is taken from the rows, since under a
            // distribution that is not uniform it varies with the starting level.
            const double valueStep = perUnit ? values[row + 1][f] - values[row][f] : 0.0;
            for (std::size_t o = 0; o < outputs; ++o) {
                const double change = to.values[o] - from.values[o];
                effects[f][o].push_back(change / step);
                if (perUnit) unitEffects[f][o].push_back(change / valueStep);
            }
        }
    }
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::vector<MorrisIndex>> result(k, std::vector<MorrisIndex>(outputs));
    for (std::size_t f = 0; f < k; ++f) {
        for (std::size_t o = 0; o < outputs; ++o) {
            MorrisIndex& r = result[f][o];
            r.effects = effects[f][o].size();
            const EffectStatistics scaled = Statistics(effects[f][o]);
            r.mu = scaled.mu;
            r.muStar = scaled.muStar;
            r.sigma = scaled.sigma;
            const EffectStatistics unit = perUnit ? Statistics(unitEffects[f][o]) : EffectStatistics{NaN, NaN, NaN};
            r.muPerUnit = unit.mu;
            r.muStarPerUnit = unit.muStar;
            r.sigmaPerUnit = unit.sigma;
        }
    }
    return result;
}

}  // namespace fex::study

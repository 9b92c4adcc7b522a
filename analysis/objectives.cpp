/*
 * Scores a run against observations by a chosen objective, for one variable or several combined.
 * The two sums over σ² share WeightedSquares, which takes its variances from PairVariances, while
 * NSE and KGE come from ComputeFitStatistics. An undefined value travels up as an empty optional
 * rather than as a number.
 */
#include "analysis/objectives.h"

#include <cmath>
#include <numbers>
#include <string>

#include "model/exceptions.h"

namespace fex {
namespace {

struct Named {
    ObjectiveKind kind;
    std::string_view name;
};
// Read in both directions, by ObjectiveKindNamed and ObjectiveName, so a new kind needs an entry
// here as well as a case in ObjectiveValue.
constexpr Named kNames[] = {{ObjectiveKind::Wss, "wss"},
                            {ObjectiveKind::LogLikelihood, "loglik"},
                            {ObjectiveKind::Nse, "nse"},
                            {ObjectiveKind::Kge, "kge"}};

// The variance σ² of each pair; empty when a pair has no standard deviation of its own and
// the observations give none either.
std::optional<std::vector<double>> PairVariances(const FitPairs& pairs) {
    const PairMoments m = MomentsOf(pairs);
    std::optional<double> fallback;
    if (m.n > 1 && m.varianceObserved > 0) {
        // Turns the population variance into the sample variance: observations 2, 4, 6 have 8/3,
        // which times 3/2 gives 4. A single pair would divide by zero, hence the test for more
        // than one.
        fallback = m.varianceObserved * static_cast<double>(m.n) / static_cast<double>(m.n - 1);
    }
    std::vector<double> variances;
    variances.reserve(pairs.Count());
    for (const double sd : pairs.sd) {
        if (!std::isnan(sd)) {
            variances.push_back(sd * sd);
        } else if (fallback) {
            variances.push_back(*fallback);
        } else {
            return std::nullopt;
        }
    }
    return variances;
}

std::optional<double> WeightedSquares(const FitPairs& pairs, bool logLikelihood) {
    if (pairs.Count() == 0) return std::nullopt;
    const auto variances = PairVariances(pairs);
    if (!variances) return std::nullopt;
    double sum = 0;
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        const double e = pairs.simulated[i] - pairs.observed[i];
        const double v = (*variances)[i];
        // For simulated 5, observed 3 and σ = 2, e is 2 and v is 4: wss adds 1, and loglik adds -½
        // ln(8π) - 0.5, about -2.11.
        sum += logLikelihood ? -0.5 * std::log(2 * std::numbers::pi * v) - e * e / (2 * v) : e * e / v;
    }
    return sum;
}

}  // namespace

std::optional<ObjectiveKind> ObjectiveKindNamed(std::string_view name) {
    for (const Named& n : kNames) {
        if (n.name == name) return n.kind;
    }
    return std::nullopt;
}

std::string_view ObjectiveName(ObjectiveKind kind) {
    for (const Named& n : kNames) {
        if (n.kind == kind) return n.name;
    }
    return {};
}

bool LowerIsBetter(ObjectiveKind kind) { return kind == ObjectiveKind::Wss; }

std::optional<double> ObjectiveValue(ObjectiveKind kind, const FitPairs& pairs) {
    switch (kind) {
        case ObjectiveKind::Wss:
            return WeightedSquares(pairs, false);
        case ObjectiveKind::LogLikelihood:
            return WeightedSquares(pairs, true);
        case ObjectiveKind::Nse:
            return ComputeFitStatistics(pairs).nse;
        case ObjectiveKind::Kge:
            return ComputeFitStatistics(pairs).kge;
    }
    return std::nullopt;
}

std::optional<double> CombinedObjective(ObjectiveKind kind, std::span<const FitPairs> variables,
                                        std::span<const double> weights) {
    if (!weights.empty() && weights.size() != variables.size()) {
        throw Exception("The objective has " + std::to_string(variables.size()) + " variables but " +
                        std::to_string(weights.size()) + " weights.");
    }
    if (variables.empty()) return std::nullopt;
    double sum = 0, weightSum = 0;
    for (std::size_t k = 0; k < variables.size(); ++k) {
        const auto value = ObjectiveValue(kind, variables[k]);
        // Leaving out an undefined variable would give a score over fewer variables, not
        // comparable with that of other runs.
        if (!value) return std::nullopt;
        const double w = weights.empty() ? 1.0 : weights[k];
        sum += w * *value;
        weightSum += w;
    }
    // NSE and KGE stay on their own scale through the mean: values 0.8 and 0.5 with weights 3 and
    // 1 give 2.9 / 4 = 0.725. Weights that do not sum above zero leave no mean.
    const bool mean = kind == ObjectiveKind::Nse || kind == ObjectiveKind::Kge;
    if (mean && !(weightSum > 0)) return std::nullopt;
    return mean ? sum / weightSum : sum;
}

}  // namespace fex

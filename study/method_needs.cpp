#include "study/method_needs.h"

#include <algorithm>
#include <array>

namespace fex::study {

namespace {

constexpr std::string_view kEnsembleKeys[] = {"samples", "design", "seed"};
constexpr std::string_view kMorrisKeys[] = {"trajectories", "levels", "seed"};
constexpr std::string_view kSobolKeys[] = {"samples", "seed"};
constexpr std::string_view kCalibrateKeys[] = {"algorithm", "max-evaluations", "starts", "seed"};
constexpr std::string_view kMcmcKeys[] = {"chains", "max-evaluations", "seed"};

using enum TableUse;

constexpr std::array kNeeds = {
    MethodNeeds{.kind = MethodKind::Ensemble, .name = "ensemble", .outputs = Required, .objective = Unused,
                .keys = kEnsembleKeys, .keepsSeries = true},
    MethodNeeds{.kind = MethodKind::Morris, .name = "morris", .outputs = Required, .objective = Unused,
                .keys = kMorrisKeys},
    // Sobol's estimators compare pairs of base rows, so a single one estimates nothing.
    MethodNeeds{.kind = MethodKind::Sobol, .name = "sobol", .outputs = Required, .objective = Unused,
                .keys = kSobolKeys, .leastSamples = 2},
    MethodNeeds{.kind = MethodKind::Calibrate, .name = "calibrate", .outputs = Unused, .objective = Required,
                .keys = kCalibrateKeys},
    // The posterior predictive band is drawn from the outputs' series, when the study names outputs.
    MethodNeeds{.kind = MethodKind::Mcmc, .name = "mcmc", .outputs = Optional, .objective = Required,
                .keys = kMcmcKeys, .leastEvaluationsPerChain = 2, .likelihood = true, .keepsSeries = true},
};

}  // namespace

bool MethodNeeds::Reads(std::string_view key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

std::span<const MethodNeeds> AllMethodNeeds() { return kNeeds; }

const MethodNeeds& NeedsOf(MethodKind kind) {
    const auto at = std::find_if(kNeeds.begin(), kNeeds.end(), [kind](const MethodNeeds& n) { return n.kind == kind; });
    return at != kNeeds.end() ? *at : kNeeds.front();
}

std::string_view MethodKindName(MethodKind k) { return NeedsOf(k).name; }

}  // namespace fex::study

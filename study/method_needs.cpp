/*
 * Keeps what the study methods ask of a study in one table and answers from it which keys a method
 * reads, what it is called and whether a recorded run may be carried on under changed settings.
 * For the last, GoesFurther looks up whether the method can be extended at all, then compares the
 * settings.
 */
#include "study/method_needs.h"

#include <algorithm>
#include <array>

#include "study/study_file.h"

namespace fex::study {

namespace {

constexpr std::string_view kEnsembleKeys[] = {"samples", "design", "seed"};
constexpr std::string_view kMorrisKeys[] = {"trajectories", "levels", "seed"};
constexpr std::string_view kSobolKeys[] = {"samples", "seed"};
constexpr std::string_view kCalibrateKeys[] = {"algorithm", "max-evaluations", "starts", "seed"};
constexpr std::string_view kMcmcKeys[] = {"chains", "max-evaluations", "max-r-hat", "min-ess", "seed"};

using enum TableUse;

// Ensemble is the first entry, which NeedsOf falls back on for a kind not in the table. Members
// not named in an entry keep the defaults of MethodNeeds.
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
                .keys = kMcmcKeys, .leastEvaluationsPerChain = 2, .likelihood = true, .keepsSeries = true, .extendsOnResume = true},
};

}  // namespace

bool MethodNeeds::Reads(std::string_view key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

std::span<const MethodNeeds> AllMethodNeeds() { return kNeeds; }

const MethodNeeds& NeedsOf(MethodKind kind) {
    const auto at = std::find_if(kNeeds.begin(), kNeeds.end(), [kind](const MethodNeeds& n) { return n.kind == kind; });
    return at != kNeeds.end() ? *at : kNeeds.front();
}

// Holds for equal settings too. With the rest unchanged, a budget raised from 10000 to 20000
// passes; a maximum R-hat loosened from 1.01 to 1.05 does not, as the recorded run may already be
// past the point where the looser rule stops.
bool GoesFurther(const StudySettings& recorded, const StudySettings& now, const std::filesystem::path& file) {
    const MethodSettings& was = recorded.method;
    const MethodSettings& is = now.method;
    if (was.kind != is.kind || !NeedsOf(is.kind).extendsOnResume) return false;
    if (is.maxEvaluations < was.maxEvaluations || is.minEss < was.minEss || is.maxRHat > was.maxRHat) return false;
    // Takes over the three settings that may differ, so that any difference left between the two
    // texts refuses the run.
    StudySettings same = recorded;
    same.method.maxEvaluations = is.maxEvaluations;
    same.method.minEss = is.minEss;
    same.method.maxRHat = is.maxRHat;
    return StudyFileText(same, file) == StudyFileText(now, file);
}

std::string_view MethodKindName(MethodKind k) { return NeedsOf(k).name; }

}  // namespace fex::study

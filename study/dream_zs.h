#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "study/chain_diagnostics.h"
#include "study/ensemble_statistics.h"
#include "study/member_function.h"

namespace fex::study {

// Evaluates the proposals of one generation, one result per point in the same order. The
// points of a generation do not depend on each other's answers, so they may be run in
// parallel.
using BatchFunction = std::function<std::vector<MemberResult>(const PointSet& points)>;

BatchFunction OneByOne(MemberFunction f);

struct DreamEvaluation {
    std::vector<double> parameters;
    MemberResult result;
};

struct DreamSettings {
    // The prior's support; proposals leaving it are folded back in (which keeps the moves
    // symmetric). The log density given by the model includes the prior.
    std::vector<double> lower;
    std::vector<double> upper;
    std::size_t chains = 3;
    std::size_t maxEvaluations = 10000;
    // The stopping rule: every parameter's rank-normalised R-hat at most maxRHat and its
    // bulk ESS at least minEss, over the second half of the chains.
    double maxRHat = kDefaultMaxRHat;
    double minEss = kDefaultMinEss;
    std::uint64_t seed = 1;
    std::size_t archiveEvery = 10;    // generations between additions of the chains to the archive
    std::size_t initialArchive = 0;   // 0: ten points per parameter
    std::size_t checkEvery = 10;      // generations between convergence checks
    // The diagnostics over a few draws per chain pass by chance while the chains are
    // still burning in; no stop for convergence before this many generations.
    std::size_t minGenerations = 100;
    std::size_t crossoverValues = 3;  // crossover probabilities 1/n, 2/n, .., 1
    double snookerProbability = 0.1;
    double jumpProbability = 0.2;     // proposals with gamma = 1, to jump between modes
};

struct DreamSample {
    std::size_t generation = 0;
    std::size_t chain = 0;
    std::vector<double> parameters;
    // The answer for the current state: values[0] the log density, further values are
    // carried along (predicted outputs) for posterior quantiles of the outputs.
    std::vector<double> values;
    bool accepted = false;  // whether this generation moved the chain
};

struct PosteriorSummary {
    double mean = 0.0;
    double sd = 0.0;
    std::array<double, kEnsembleProbabilities.size()> quantiles{};
};

// Why the sampling ended: the stopping rule was met at a check, or the next generation
// would have exceeded the evaluation budget.
enum class DreamStop { Convergence, Budget };

struct DreamResult {
    std::size_t generations = 0;
    std::size_t evaluations = 0;
    DreamStop stop = DreamStop::Budget;
    // Whether the diagnostics of the end meet the stopping rule (after the least
    // generations): a budget can end on a generation between checks that meets it.
    bool converged = false;
    std::vector<ChainDiagnostics> diagnostics;  // per parameter, over the posterior draws of the end
    std::vector<DreamSample> samples;  // generation by generation, chain by chain; generation 0 is the start
    // Every evaluation with its answer, in the order asked.
    std::vector<DreamEvaluation> trace;
    std::vector<PosteriorSummary> posterior;  // per parameter, over the second half of every chain
    std::size_t posteriorDraws = 0;
    double acceptanceRate = 0.0;
};

// DREAM(ZS) (ter Braak and Vrugt 2008; Vrugt 2016): differential evolution proposals
// from an archive of past states, with randomised subspace sampling and snooker updates.
// Runs until the stopping rule holds at a check (every checkEvery generations from
// minGenerations on), or until the next generation would exceed the evaluation budget.
// The sequence of proposals is a function of the seed and the answers only: the budget
// and the rule decide only where it ends, so a larger budget or a stricter rule carries
// on the very chains a smaller one would have ended.
DreamResult RunDreamZs(const BatchFunction& logDensity, const DreamSettings& settings);

// The first generation of the posterior draws: the second half of each chain.
std::size_t PosteriorStart(std::size_t generations);

// The outputs carried with the posterior draws (each draw's values after the log
// density), as members for SummariseEnsemble: the posterior quantiles of the predictions.
std::vector<MemberResult> PosteriorOutputs(const DreamResult& result);

}  // namespace fex::study

/*
 * Samples a posterior with several chains that take their steps from a shared archive of past
 * states. RunDreamZs has the Sampler propose one point per chain, evaluates them as a batch,
 * accepts or refuses the moves, and at intervals adds the states to the archive and checks
 * convergence through Diagnose. Samples are stored generation by generation, starting points
 * first, and Diagnose and the final summaries index them by that layout. Proposals and acceptances
 * share one random stream, so the order of its draws is part of the result.
 */
#include "study/dream_zs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "study/chain_diagnostics.h"
#include "study/random_stream.h"
#include "study/sample_designs.h"

namespace fex::study {

BatchFunction OneByOne(MemberFunction f) {
    return [f = std::move(f)](const PointSet& points) {
        std::vector<MemberResult> results;
        results.reserve(points.size());
        for (const auto& p : points) results.push_back(f(p));
        return results;
    };
}

// Rounds the kept half down: 10 generations give 6, so 6 to 10 are kept; 11 give 7, so 7 to 11 are
// kept.
std::size_t PosteriorStart(std::size_t generations) { return generations - generations / 2 + 1; }

std::vector<MemberResult> PosteriorOutputs(const DreamResult& result) {
    std::vector<MemberResult> outputs;
    if (result.generations == 0) return outputs;
    const std::size_t from = PosteriorStart(result.generations);
    for (const auto& s : result.samples) {
        if (s.generation < from) continue;
        // A chain whose start gave no values and that has not moved since carries an empty answer.
        // As a failure it is skipped by the statistics, and begin() + 1 is not taken on an empty
        // vector.
        if (s.values.empty()) {
            outputs.push_back(MemberResult::Failure("no successful run in this chain yet"));
        } else {
            outputs.push_back({{s.values.begin() + 1, s.values.end()}, {}});
        }
    }
    return outputs;
}

namespace {

constexpr double kMinusInf = -std::numeric_limits<double>::infinity();

// Maps failed, empty and NaN answers to minus infinity, which RunDreamZs refuses as a proposal
// and, as a start, leaves at the first usable answer.
double LogDensity(const MemberResult& r) {
    if (r.Failed() || r.values.empty() || std::isnan(r.values[0])) return kMinusInf;
    return r.values[0];
}

// Holds the archive and the random stream behind the moves. It keeps a reference to the settings,
// which must therefore outlive it.
class Sampler {
public:
    Sampler(const DreamSettings& s, std::size_t d) : s_(s), d_(d), random_(s.seed) {
        const std::size_t m0 = s.initialArchive > 0 ? s.initialArchive : 10 * d;
        for (auto& u : LatinHypercube(m0, d, DeriveSeed(s.seed, 1))) archive_.push_back(FromUnit(u));
    }

    PointSet InitialStates() const {
        PointSet states;
        for (auto& u : LatinHypercube(s_.chains, d_, DeriveSeed(s_.seed, 2))) states.push_back(FromUnit(u));
        return states;
    }

    // The proposal for a chain at x, and the log of the snooker update's Jacobian term.
    std::vector<double> Propose(const std::vector<double>& x, double& logJacobian) {
        logJacobian = 0.0;
        if (archive_.size() >= 3 && d_ > 1 && random_.Uniform() < s_.snookerProbability) {
            std::vector<double> y;
            if (Snooker(x, y, logJacobian)) return y;
        }
        return Parallel(x);
    }

    // Metropolis test on the log scale: a ratio of log 0.5 passes about half the time, and minus
    // infinity is refused even for a uniform draw of 0.
    bool AcceptMove(double logRatio) { return std::log(random_.Uniform()) < logRatio; }

    void AddToArchive(const PointSet& states) {
        for (const auto& x : states) archive_.push_back(x);
    }

private:
    std::vector<double> FromUnit(const std::vector<double>& u) const {
        std::vector<double> x(d_);
        for (std::size_t j = 0; j < d_; ++j) x[j] = s_.lower[j] + u[j] * (s_.upper[j] - s_.lower[j]);
        return x;
    }

    // Wraps around instead of reflecting: with bounds 2 and 10, 11 becomes 3 and -1 becomes 7.
    // fmod keeps the sign of its first argument, hence the added range.
    void Fold(std::vector<double>& x) const {
        for (std::size_t j = 0; j < d_; ++j) {
            const double lo = s_.lower[j];
            const double range = s_.upper[j] - lo;
            if (x[j] < lo || x[j] > s_.upper[j]) {
                double y = std::fmod(x[j] - lo, range);
                if (y < 0.0) y += range;
                x[j] = lo + y;
            }
        }
    }

    std::size_t Other(std::size_t n, std::initializer_list<std::size_t> taken) {
        // A uniform draw among the n archive entries not yet taken (taken in increasing order).
        std::size_t i = random_.Index(n - taken.size());
        // With n = 5 and 1 and 3 taken, the draws 0, 1, 2 become 0, 2, 4. In the order 3, 1 the
        // draw 2 would end on the taken 3.
        for (std::size_t t : taken) {
            if (i >= t) ++i;
        }
        return i;
    }

    // Moves a random subset of the coordinates along the difference of two distinct archive
    // entries. Needs at least two entries, as b is drawn from those other than a.
    std::vector<double> Parallel(const std::vector<double>& x) {
        const std::size_t m = archive_.size();
        const std::size_t a = random_.Index(m);
        const std::size_t b = Other(m, {a});
        const double cr = static_cast<double>(random_.Index(s_.crossoverValues) + 1) / static_cast<double>(s_.crossoverValues);
        std::vector<bool> moves(d_);
        std::size_t moved = 0;
        for (std::size_t j = 0; j < d_; ++j) {
            moves[j] = random_.Uniform() < cr;
            moved += moves[j];
        }
        // Without a forced coordinate the proposal would equal x, and the step size below would
        // divide by zero.
        if (moved == 0) {
            moves[random_.Index(d_)] = true;
            moved = 1;
        }
        // The usual step shrinks as more coordinates move: 2.38 / sqrt(2) = 1.68 for one, 2.38 /
        // sqrt(4) = 1.19 for two.
        const double gamma = random_.Uniform() < s_.jumpProbability ? 1.0 : 2.38 / std::sqrt(2.0 * static_cast<double>(moved));
        std::vector<double> y = x;
        for (std::size_t j = 0; j < d_; ++j) {
            if (!moves[j]) continue;
            const double e = 0.1 * random_.Uniform() - 0.05;
            const double noise = random_.Normal(0.0, 1e-6 * (s_.upper[j] - s_.lower[j]));
            y[j] = x[j] + (1.0 + e) * gamma * (archive_[a][j] - archive_[b][j]) + noise;
        }
        Fold(y);
        return y;
    }

    // Moves x along the line through the archive point za, by the projection of the difference of
    // two other entries on that line, scaled by gamma. Needs three entries. Returns false, with y
    // and logJacobian untouched, when x lies on za and there is no line.
    bool Snooker(const std::vector<double>& x, std::vector<double>& y, double& logJacobian) {
        const std::size_t m = archive_.size();
        const std::size_t a = random_.Index(m);
        std::size_t b = Other(m, {a});
        std::size_t c = Other(m, {std::min(a, b), std::max(a, b)});
        const auto& za = archive_[a];
        std::vector<double> direction(d_);
        double norm2 = 0.0;
        double along = 0.0;
        for (std::size_t j = 0; j < d_; ++j) {
            direction[j] = x[j] - za[j];
            norm2 += direction[j] * direction[j];
            along += (archive_[b][j] - archive_[c][j]) * direction[j];
        }
        if (!(norm2 > 0.0)) return false;
        const double gamma = 1.2 + random_.Uniform();
        y.resize(d_);
        for (std::size_t j = 0; j < d_; ++j) y[j] = x[j] + gamma * along / norm2 * direction[j];
        Fold(y);
        double after = 0.0;
        for (std::size_t j = 0; j < d_; ++j) after += (y[j] - za[j]) * (y[j] - za[j]);
        // Log of (new distance / old distance) to the power d - 1, halved because the norms are
        // squared: with 3 parameters and a doubled distance, 0.5 * 2 * log 4 = 1.39. A point
        // landing on za gets minus infinity, which AcceptMove refuses.
        logJacobian = after > 0.0 ? 0.5 * static_cast<double>(d_ - 1) * (std::log(after) - std::log(norm2)) : kMinusInf;
        return true;
    }

    const DreamSettings& s_;
    std::size_t d_;
    RandomStream random_;
    PointSet archive_;
};

std::vector<ChainDiagnostics> Diagnose(const std::vector<DreamSample>& samples, std::size_t chains, std::size_t d,
                                       std::size_t generations, bool withTailEss) {
    const std::size_t from = PosteriorStart(generations);
    std::vector<ChainDiagnostics> diagnostics(d);
    ChainDraws series(chains);
    for (std::size_t j = 0; j < d; ++j) {
        for (auto& s : series) s.clear();
        for (std::size_t g = from; g <= generations; ++g) {
            // Generation 0 fills the first `chains` samples, so generation g of chain c is at g *
            // chains + c.
            for (std::size_t c = 0; c < chains; ++c) series[c].push_back(samples[g * chains + c].parameters[j]);
        }
        diagnostics[j] = DiagnoseChains(series, withTailEss);
    }
    return diagnostics;
}

}  // namespace

DreamResult RunDreamZs(const BatchFunction& logDensity, const DreamSettings& settings) {
    const std::size_t d = settings.lower.size();
    const std::size_t n = settings.chains;
    if (d == 0 || settings.upper.size() != d) throw std::invalid_argument("DREAM needs bounds for every parameter");
    for (std::size_t j = 0; j < d; ++j) {
        if (!(settings.lower[j] < settings.upper[j])) throw std::invalid_argument("DREAM bounds must have min < max");
    }
    if (n < 2) throw std::invalid_argument("DREAM needs at least 2 chains");
    if (settings.crossoverValues == 0 || settings.archiveEvery == 0 || settings.checkEvery == 0) {
        throw std::invalid_argument("DREAM settings out of range");
    }

    Sampler sampler(settings, d);
    DreamResult result;
    auto evaluate = [&](const PointSet& points) {
        std::vector<MemberResult> answers = logDensity(points);
        if (answers.size() != points.size()) throw std::logic_error("one answer per proposal needed");
        for (std::size_t i = 0; i < points.size(); ++i) result.trace.push_back({points[i], answers[i]});
        result.evaluations += points.size();
        return answers;
    };

    PointSet states = sampler.InitialStates();
    std::vector<MemberResult> current = evaluate(states);
    std::vector<double> logp(n);
    for (std::size_t c = 0; c < n; ++c) {
        logp[c] = LogDensity(current[c]);
        result.samples.push_back({0, c, states[c], current[c].values, true});
    }

    const auto meetsRule = [&](const std::vector<ChainDiagnostics>& diagnostics) {
        return ChainsConverged(diagnostics, settings.maxRHat, settings.minEss);
    };
    std::size_t accepted = 0;
    PointSet proposals(n);
    std::vector<double> logJacobian(n);
    // The starting points count towards the budget, and a generation is run whole or not at all: 3
    // chains and 10 evaluations give the start and 2 generations, 9 evaluations in all.
    while (result.evaluations + n <= settings.maxEvaluations) {
        const std::size_t g = ++result.generations;
        // All proposals are drawn from the states of the previous generation before any answer is
        // seen, so the order in which the batch is run does not touch the random stream.
        for (std::size_t c = 0; c < n; ++c) proposals[c] = sampler.Propose(states[c], logJacobian[c]);
        std::vector<MemberResult> answers = evaluate(proposals);
        for (std::size_t c = 0; c < n; ++c) {
            const double lp = LogDensity(answers[c]);
            bool move = false;
            // A chain without a usable density takes the first usable proposal outright, and no
            // random number is drawn for it.
            if (lp > kMinusInf) move = logp[c] == kMinusInf || sampler.AcceptMove(lp - logp[c] + logJacobian[c]);
            if (move) {
                states[c] = proposals[c];
                current[c] = std::move(answers[c]);
                logp[c] = lp;
                ++accepted;
            }
            // A refused move repeats the current state, as the posterior weights a state by how
            // long the chain stays there.
            result.samples.push_back({g, c, states[c], current[c].values, move});
        }
        // Added after the whole generation has moved, so its chains all drew from the same
        // archive.
        if (g % settings.archiveEvery == 0) sampler.AddToArchive(states);
        if (g % settings.checkEvery == 0 && g >= settings.minGenerations) {
            result.diagnostics = Diagnose(result.samples, n, d, g, false);
            if (meetsRule(result.diagnostics)) {
                result.stop = DreamStop::Convergence;
                break;
            }
        }
    }
    // The figures of the end, the tail ESS with them.
    if (result.generations > 0) result.diagnostics = Diagnose(result.samples, n, d, result.generations, true);
    // Fewer generations than a check needs leave the diagnostics too young to mean convergence.
    result.converged = result.generations >= settings.minGenerations && meetsRule(result.diagnostics);
    if (result.generations > 0) {
        result.acceptanceRate = static_cast<double>(accepted) / static_cast<double>(result.generations * n);
    }

    // Without a generation the summaries fall back on the starting points.
    const std::size_t from = result.generations > 0 ? PosteriorStart(result.generations) : 0;
    std::vector<double> draws;
    for (std::size_t j = 0; j < d; ++j) {
        draws.clear();
        for (std::size_t i = from * n; i < result.samples.size(); ++i) draws.push_back(result.samples[i].parameters[j]);
        std::sort(draws.begin(), draws.end());
        PosteriorSummary p;
        double sum = 0.0;
        for (double x : draws) sum += x;
        p.mean = sum / static_cast<double>(draws.size());
        double squares = 0.0;
        for (double x : draws) squares += (x - p.mean) * (x - p.mean);
        p.sd = draws.size() > 1 ? std::sqrt(squares / static_cast<double>(draws.size() - 1)) : 0.0;
        for (std::size_t q = 0; q < kEnsembleProbabilities.size(); ++q) p.quantiles[q] = SortedQuantile(draws, kEnsembleProbabilities[q]);
        result.posterior.push_back(p);
    }
    result.posteriorDraws = draws.size();
    return result;
}

}  // namespace fex::study

#include <gtest/gtest.h>

#include <cmath>

#include "study/dream_zs.h"
#include "tests/study/test_functions.h"

namespace fex::study {
namespace {

using testing::Gaussian;

DreamSettings GaussianSettings() {
    DreamSettings s;
    s.lower = {-10.0, -20.0};
    s.upper = {10.0, 20.0};
    s.chains = 8;
    s.maxEvaluations = 60000;
    s.seed = 11;
    return s;
}

// The stopping rule against the known moments of the posterior: on every seed the chains
// stop by the rule with every bulk ESS at 400 or more, each mean lies within four Monte
// Carlo standard errors (sd / sqrt(ESS)) of the truth, and over the seeds the errors
// scaled by their standard errors spread as a standard normal would, so the ESS is not
// overstated. Under the former rule (R-hat of Gelman and Rubin at most 1.2 after 100
// generations) the chains stopped with a bulk ESS of 20 to 80.
TEST(DreamZs, StopsWithTheDrawsItNeedsForTheKnownMoments) {
    const double mean[] = {1.0, -2.0};
    const double sd[] = {0.5, 2.0};
    double squaredZ = 0.0;
    std::size_t terms = 0;
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        DreamSettings s = GaussianSettings();
        s.seed = seed;
        const DreamResult r = RunDreamZs(OneByOne(Gaussian), s);
        ASSERT_EQ(r.stop, DreamStop::Convergence) << "seed " << seed;
        ASSERT_TRUE(r.converged);
        ASSERT_EQ(r.diagnostics.size(), 2u);
        for (std::size_t j = 0; j < 2; ++j) {
            const ChainDiagnostics& d = r.diagnostics[j];
            EXPECT_LE(d.rHat, 1.01) << "seed " << seed;
            EXPECT_GE(d.essBulk, 400.0) << "seed " << seed;
            EXPECT_GT(d.essTail, 100.0) << "seed " << seed;
            const double error = sd[j] / std::sqrt(d.essBulk);
            const double z = (r.posterior[j].mean - mean[j]) / error;
            EXPECT_LT(std::fabs(z), 4.0) << "seed " << seed << " parameter " << j;
            // The sd's own standard error, for a normal: sd / sqrt(2 ESS).
            EXPECT_NEAR(r.posterior[j].sd, sd[j], 4.0 * sd[j] / std::sqrt(2.0 * d.essBulk)) << "seed " << seed;
            squaredZ += z * z;
            ++terms;
        }
    }
    // 20 squared standard normals have mean 1; above 2 has a chance below 0.5 %.
    EXPECT_LT(squaredZ / static_cast<double>(terms), 2.0);
}

TEST(DreamZs, RecoversACorrelatedGaussianPosterior) {
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), GaussianSettings());
    ASSERT_TRUE(r.converged);
    EXPECT_LE(r.evaluations, 60000u);
    ASSERT_EQ(r.posterior.size(), 2u);
    EXPECT_LT(r.posterior[0].quantiles[0], r.posterior[0].quantiles[2]);
    EXPECT_LT(r.posterior[0].quantiles[2], r.posterior[0].quantiles[4]);
    EXPECT_GT(r.acceptanceRate, 0.05);
    EXPECT_LT(r.acceptanceRate, 0.6);
    for (const auto& s : r.samples) {
        ASSERT_EQ(s.values.size(), 2u);
        EXPECT_DOUBLE_EQ(s.values[1], s.parameters[0] + s.parameters[1]);
    }
}

// A budget spent before the generations a convergence check needs is no convergence,
// however good the diagnostics came out at the end.
TEST(DreamZs, ABudgetEndingBeforeTheLeastGenerationsIsNotConverged) {
    DreamSettings s = GaussianSettings();
    s.minGenerations = 4000;
    s.maxEvaluations = 8 * 3001;
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), s);
    ASSERT_EQ(r.generations, 3000u);
    EXPECT_EQ(r.stop, DreamStop::Budget);
    ASSERT_TRUE(ChainsConverged(r.diagnostics, s.maxRHat, s.minEss));
    EXPECT_FALSE(r.converged);
}

// The budget and the rule decide only where the chains end: a larger budget goes on with
// the very chains a smaller one ended, which is what lets a study ended at its budget be
// carried on.
TEST(DreamZs, ALargerBudgetOrStricterRuleCarriesTheSameChainsOn) {
    DreamSettings s = GaussianSettings();
    s.maxEvaluations = 8 * 150;
    const DreamResult small = RunDreamZs(OneByOne(Gaussian), s);
    ASSERT_EQ(small.stop, DreamStop::Budget);
    s.maxEvaluations = 60000;
    s.minEss = 800;
    const DreamResult large = RunDreamZs(OneByOne(Gaussian), s);
    ASSERT_GT(large.generations, small.generations);
    for (std::size_t i = 0; i < small.samples.size(); ++i) {
        ASSERT_EQ(large.samples[i].parameters, small.samples[i].parameters) << i;
    }
    EXPECT_EQ(large.stop, DreamStop::Convergence);
    for (const ChainDiagnostics& d : large.diagnostics) EXPECT_GE(d.essBulk, 800.0);
}

TEST(DreamZs, LongerBudgetWithoutEarlyStopGivesCloserMoments) {
    DreamSettings s = GaussianSettings();
    s.maxRHat = 0.0;      // never met: runs to the budget
    s.checkEvery = 1000;  // so the checks that cannot pass cost little
    s.maxEvaluations = 80000;
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), s);
    EXPECT_FALSE(r.converged);
    EXPECT_EQ(r.stop, DreamStop::Budget);
    EXPECT_LE(r.evaluations, 80000u);
    EXPECT_GT(r.evaluations, 80000u - 8u);
    EXPECT_EQ(r.posteriorDraws, r.generations / 2 * 8);
    // 40 000 draws: over seeds 1..8 the means came within 0.05 sd and the sds within 2 %.
    EXPECT_NEAR(r.posterior[0].mean, 1.0, 0.1 * 0.5);
    EXPECT_NEAR(r.posterior[1].mean, -2.0, 0.1 * 2.0);
    EXPECT_NEAR(r.posterior[0].sd, 0.5, 0.05 * 0.5);
    EXPECT_NEAR(r.posterior[1].sd, 2.0, 0.05 * 2.0);
    // Median and 5..95 % range of a normal: mean and 2 * 1.645 sd.
    EXPECT_NEAR(r.posterior[0].quantiles[2], 1.0, 0.05);
    EXPECT_NEAR(r.posterior[1].quantiles[4] - r.posterior[1].quantiles[0], 2 * 1.645 * 2.0, 0.3);
    EXPECT_GT(r.acceptanceRate, 0.2);
    // The carried output x0 + x1 has mean -1 and sd sqrt(0.25 + 4 + 2 * 0.8 * 0.5 * 2) = 2.4.
    const auto outputs = PosteriorOutputs(r);
    ASSERT_EQ(outputs.size(), r.posteriorDraws);
    const auto predicted = SummariseEnsemble(outputs, 1, 1);
    EXPECT_NEAR(predicted[0].mean, -1.0, 0.1 * 2.4);
    EXPECT_NEAR(predicted[0].quantiles[4] - predicted[0].quantiles[0], 2 * 1.645 * 2.4, 0.1 * 2 * 1.645 * 2.4);
}

// Resumed from a record, the same seed and answers give the same chains: see
// member_source_test.cpp, which carries samplings on through the study's record.
TEST(DreamZs, SameSeedSameChains) {
    DreamSettings s = GaussianSettings();
    s.maxEvaluations = 4000;
    const DreamResult first = RunDreamZs(OneByOne(Gaussian), s);
    const DreamResult again = RunDreamZs(OneByOne(Gaussian), s);
    ASSERT_EQ(first.samples.size(), again.samples.size());
    for (std::size_t i = 0; i < first.samples.size(); ++i) ASSERT_EQ(first.samples[i].parameters, again.samples[i].parameters);

    s.seed = 12;
    const DreamResult other = RunDreamZs(OneByOne(Gaussian), s);
    EXPECT_NE(other.samples[20].parameters, first.samples[20].parameters);
}

TEST(DreamZs, ChainsNeverEnterWhereTheModelFails) {
    DreamSettings s = GaussianSettings();
    s.maxEvaluations = 8000;
    const MemberFunction failing = [](const std::vector<double>& x) {
        if (x[0] > 1.2) return MemberResult::Failure("no run above 1.2");
        return Gaussian(x);
    };
    const DreamResult r = RunDreamZs(OneByOne(failing), s);
    std::size_t failures = 0;
    for (const auto& e : r.trace) failures += e.result.Failed();
    EXPECT_GT(failures, 0u);
    // A chain that starts where the model fails waits there for its first answer; from
    // then on it stays where the model runs.
    for (const auto& sample : r.samples) {
        if (!sample.values.empty()) {
            EXPECT_LE(sample.parameters[0], 1.2);
        }
        if (sample.generation >= PosteriorStart(r.generations)) {
            EXPECT_FALSE(sample.values.empty());
        }
    }
    EXPECT_LT(r.posterior[0].quantiles[4], 1.2);
}

}  // namespace
}  // namespace fex::study

#include <gtest/gtest.h>

#include <cmath>

#include "study/dream_zs.h"
#include "study/gelman_rubin.h"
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

TEST(GelmanRubin, MatchesAHandComputedCase) {
    // Means 2 and 3, within variances 1: sqrt(2/3 + 3/2 * 0.5 / 1).
    EXPECT_NEAR(GelmanRubin({{1, 2, 3}, {2, 3, 4}}), std::sqrt(2.0 / 3.0 + 0.75), 1e-15);
    EXPECT_NEAR(GelmanRubin({{1, 2, 3}, {3, 2, 1}}), std::sqrt(2.0 / 3.0), 1e-15);
    EXPECT_TRUE(std::isinf(GelmanRubin({{1, 1}, {2, 2}})));
    EXPECT_TRUE(std::isinf(GelmanRubin({{1, 2, 3}})));
}

TEST(DreamZs, RecoversACorrelatedGaussianPosterior) {
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), GaussianSettings());
    ASSERT_TRUE(r.converged);
    EXPECT_LE(r.evaluations, 60000u);
    for (double rHat : r.rHat) EXPECT_LE(rHat, 1.2);
    ASSERT_EQ(r.posterior.size(), 2u);
    // Stopped as soon as R-hat allows (after 100 generations at the least), the posterior
    // rests on some hundreds of correlated draws from the end of the burn-in. Over seeds
    // 1..20 the means came within 0.51 sd and the sds within 45 %; these bounds hold for
    // any seed with some margin rather than for this one seed.
    EXPECT_GE(r.posteriorDraws, 400u);
    EXPECT_NEAR(r.posterior[0].mean, 1.0, 0.6 * 0.5);
    EXPECT_NEAR(r.posterior[1].mean, -2.0, 0.6 * 2.0);
    EXPECT_NEAR(r.posterior[0].sd, 0.5, 0.5 * 0.5);
    EXPECT_NEAR(r.posterior[1].sd, 2.0, 0.5 * 2.0);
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
// however small R-hat came out at the end.
TEST(DreamZs, ABudgetEndingBeforeTheLeastGenerationsIsNotConverged) {
    DreamSettings s = GaussianSettings();
    s.minGenerations = 2000;
    s.maxEvaluations = 8 * 601;
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), s);
    ASSERT_EQ(r.generations, 600u);
    for (double rHat : r.rHat) ASSERT_LE(rHat, s.rHatThreshold);
    EXPECT_FALSE(r.converged);
}

TEST(DreamZs, LongerBudgetWithoutEarlyStopGivesCloserMoments) {
    DreamSettings s = GaussianSettings();
    s.rHatThreshold = 0.0;  // never met: runs to the budget
    s.maxEvaluations = 80000;
    const DreamResult r = RunDreamZs(OneByOne(Gaussian), s);
    EXPECT_FALSE(r.converged);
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

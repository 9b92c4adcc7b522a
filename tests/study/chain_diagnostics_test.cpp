#include <gtest/gtest.h>

#include <cmath>

#include "study/chain_diagnostics.h"
#include "tests/study/chain_draws.h"

namespace fex::study {
namespace {

using testing::Ar1Chains;

// An AR(1) chain has integrated autocorrelation time (1 + phi) / (1 - phi), so m chains
// of n draws hold m n (1 - phi) / (1 + phi) effective draws; with phi < 0 (antithetic
// draws) more than there are draws.
TEST(ChainDiagnostics, BulkEssOfAr1ChainsIsTheirAnalyticValue) {
    struct Case {
        double phi;
    };
    for (const Case c : {Case{0.0}, Case{0.5}, Case{0.9}, Case{-0.3}}) {
        const ChainDraws chains = Ar1Chains(4, 20000, c.phi, 0.0, 3);
        const double expected = 4.0 * 20000.0 * (1.0 - c.phi) / (1.0 + c.phi);
        const ChainDiagnostics d = DiagnoseChains(chains);
        EXPECT_NEAR(d.essBulk / expected, 1.0, 0.1) << "phi " << c.phi;
        EXPECT_LT(d.rHat, 1.005) << "phi " << c.phi;
        // The tails' indicators are less correlated than the draws, never more than iid.
        EXPECT_GT(d.essTail, 0.3 * d.essBulk) << "phi " << c.phi;
        EXPECT_LT(d.essTail, 1.1 * 4.0 * 20000.0) << "phi " << c.phi;
    }
}

TEST(ChainDiagnostics, ChainsThatDisagreeOrDriftHaveALargeRHat) {
    // One chain a quarter of an sd off the others.
    EXPECT_GT(RankNormalisedRHat(Ar1Chains(4, 1000, 0.0, 0.25, 5)), 1.01);
    // Every chain drifting the same way: the halves disagree though the chains agree.
    ChainDraws drifting = Ar1Chains(4, 1000, 0.0, 0.0, 6);
    for (auto& c : drifting) {
        for (std::size_t t = 0; t < c.size(); ++t) c[t] += 2.0 * static_cast<double>(t) / 1000.0;
    }
    EXPECT_GT(RankNormalisedRHat(drifting), 1.1);
    // The same spread around the same centre but one chain's tails much wider: the bulk
    // hides it, the folded draws show it.
    ChainDraws tails = Ar1Chains(4, 2000, 0.0, 0.0, 7);
    for (double& x : tails[0]) x *= 3.0;
    EXPECT_GT(RankNormalisedRHat(tails), 1.05);
}

TEST(ChainDiagnostics, NoFigureFromDrawsThatCannotTell) {
    const ChainDraws constant = {{2, 2, 2, 2, 2, 2}, {2, 2, 2, 2, 2, 2}};
    EXPECT_TRUE(std::isnan(RankNormalisedRHat(constant)));
    EXPECT_TRUE(std::isnan(BulkEss(constant)));
    ChainDraws withNaN = Ar1Chains(3, 50, 0.0, 0.0, 8);
    withNaN[1][7] = std::nan("");
    EXPECT_TRUE(std::isnan(DiagnoseChains(withNaN).rHat));
    EXPECT_TRUE(std::isnan(DiagnoseChains(withNaN).essBulk));
    // Two draws per half chain are too few for an ESS.
    EXPECT_TRUE(std::isnan(BulkEss({{1, 2, 3, 4, 5}, {2, 3, 1, 5, 4}})));
    EXPECT_TRUE(std::isnan(RankNormalisedRHat({})));
}

TEST(ChainDiagnostics, TheRuleNeedsEveryParameterWithinBothLimits) {
    const double inf = INFINITY;
    struct Case {
        std::vector<ChainDiagnostics> diagnostics;
        bool converged;
    };
    const Case cases[] = {
        {{{1.005, 800, 500}, {1.01, 400, 10}}, true},
        {{{1.005, 800, 500}, {1.0101, 900, 900}}, false},
        {{{1.005, 800, 500}, {1.001, 399.9, 900}}, false},
        {{{1.005, std::nan(""), 500}}, false},
        {{{std::nan(""), 800, 500}}, false},
        {{{inf, 800, 500}}, false},
        {{}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ChainsConverged(c.diagnostics, 1.01, 400), c.converged);
}

}  // namespace
}  // namespace fex::study

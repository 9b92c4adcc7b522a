#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "study/ensemble_statistics.h"
#include "study/parameter_distribution.h"
#include "study/random_stream.h"
#include "study/sample_designs.h"

namespace fex::study {
namespace {

TEST(RandomStream, SameSeedSameNumbersAndKnownFirstDraw) {
    RandomStream a(42);
    RandomStream b(42);
    RandomStream c(43);
    std::vector<double> xa, xb, xc;
    for (int i = 0; i < 100; ++i) {
        xa.push_back(a.Uniform());
        xb.push_back(b.Normal());
        xc.push_back(c.Uniform());
    }
    RandomStream a2(42);
    EXPECT_EQ(a2.Uniform(), xa[0]);
    EXPECT_NE(xa, xc);
    // The standard fixes the engine's 10000th output for the default seed, and with it the
    // 10000th uniform on every platform.
    RandomStream d(5489);
    for (int i = 1; i < 10000; ++i) d.Uniform();
    EXPECT_EQ(d.Uniform(), (static_cast<double>(9981545732273789042ull >> 11) + 0.5) * 0x1.0p-53);
    for (double x : xa) {
        EXPECT_GT(x, 0.0);
        EXPECT_LT(x, 1.0);
    }
}

TEST(RandomStream, NormalHasItsMomentsAndIndexCoversRange) {
    RandomStream r(7);
    double sum = 0.0, squares = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        const double x = r.Normal(3.0, 2.0);
        sum += x;
        squares += x * x;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 3.0, 0.02);
    EXPECT_NEAR(std::sqrt(squares / n - mean * mean), 2.0, 0.02);
    std::vector<int> counts(5);
    for (int i = 0; i < 50000; ++i) ++counts[r.Index(5)];
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST(ParameterDistribution, MapsProbabilitiesToValues) {
    const ParameterSpec uniform{"a", 40.0, 80.0, Distribution::Uniform};
    const ParameterSpec logUniform{"b", 0.01, 100.0, Distribution::LogUniform};
    const ParameterSpec normal{"c", 0.0, 10.0, Distribution::Normal, 5.0, 2.0};
    const ParameterSpec cutNormal{"d", 0.0, 10.0, Distribution::Normal, 0.0, 1.0};
    EXPECT_DOUBLE_EQ(ValueAtProbability(uniform, 0.0), 40.0);
    EXPECT_DOUBLE_EQ(ValueAtProbability(uniform, 0.25), 50.0);
    EXPECT_DOUBLE_EQ(ValueAtProbability(uniform, 1.0), 80.0);
    EXPECT_NEAR(ValueAtProbability(logUniform, 0.5), 1.0, 1e-12);
    EXPECT_NEAR(ValueAtProbability(logUniform, 0.75), 10.0, 1e-10);
    EXPECT_NEAR(ValueAtProbability(normal, 0.5), 5.0, 1e-12);
    // Cut at 0..10 the median of N(5, 2) stays 5; P(X < 3 | cut) = (Phi(-1) - Phi(-2.5)) / mass.
    EXPECT_NEAR(ValueAtProbability(normal, (0.158655253931457 - 0.00620966532577613) / NormalMassInside(normal)), 3.0,
                1e-9);
    // A mean on the lower cut: the median of the half normal is 0.6745 sd.
    EXPECT_NEAR(ValueAtProbability(cutNormal, 0.5), 0.674489750196082, 1e-9);
    EXPECT_EQ(ValueAtProbability(cutNormal, 0.0), 0.0);
    EXPECT_EQ(ValueAtProbability(cutNormal, 1.0), 10.0);
}

bool OneInEachStratum(const PointSet& points, std::size_t dim) {
    std::set<std::size_t> strata;
    for (const auto& p : points) strata.insert(static_cast<std::size_t>(p[dim] * static_cast<double>(points.size())));
    return strata.size() == points.size() && *strata.rbegin() == points.size() - 1;
}

TEST(SampleDesigns, LatinHypercubeStratifiesEveryDimensionAndIsReproducible) {
    const PointSet p = LatinHypercube(50, 4, 9);
    ASSERT_EQ(p.size(), 50u);
    for (std::size_t d = 0; d < 4; ++d) EXPECT_TRUE(OneInEachStratum(p, d)) << d;
    EXPECT_EQ(p, LatinHypercube(50, 4, 9));
    EXPECT_NE(p, LatinHypercube(50, 4, 10));
    EXPECT_EQ(RandomPoints(20, 3, 5), RandomPoints(20, 3, 5));
    EXPECT_NE(RandomPoints(20, 3, 5), RandomPoints(20, 3, 6));
}

TEST(SampleDesigns, SobolSkipsTheCornerAndFillsDyadicCells) {
    const PointSet p = SobolPoints(8, 3);
    // Points 1..8 of the sequence: the first coordinate is the van der Corput sequence.
    const double vanDerCorput[] = {0.5, 0.75, 0.25, 0.375, 0.875, 0.625, 0.125, 0.1875};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(p[i][0], vanDerCorput[i]) << i;
    // Points 1..15 plus the skipped corner are 16 points with one in each cell of 1/16.
    const PointSet q = SobolPoints(15, 3);
    for (std::size_t d = 0; d < 3; ++d) {
        std::set<int> cells{0};
        for (const auto& x : q) cells.insert(static_cast<int>(x[d] * 16));
        EXPECT_EQ(cells.size(), 16u) << d;
    }
}

TEST(SampleDesigns, ScrambledSobolFollowsTheSeedAndKeepsTheSequenceBalanced) {
    const PointSet p = ScrambledSobolPoints(128, 6, 11);
    EXPECT_EQ(p, UnitDesign(DesignKind::Sobol, 128, 6, 11));
    EXPECT_NE(p, UnitDesign(DesignKind::Sobol, 128, 6, 12));
    EXPECT_EQ(UnitDesign(DesignKind::SobolUnscrambled, 16, 6, 11), SobolPoints(16, 6));
    EXPECT_EQ(UnitDesign(DesignKind::SobolUnscrambled, 16, 6, 12), SobolPoints(16, 6));
    for (const auto& x : p) {
        for (double v : x) {
            EXPECT_GE(v, 0.0);
            EXPECT_LT(v, 1.0);
        }
    }
    // Each coordinate of every aligned run of 2^m points has one point per 1/2^m.
    for (std::size_t m = 1; m <= 7; ++m) {
        const std::size_t size = std::size_t{1} << m;
        for (std::size_t from = 0; from + size <= p.size(); from += size) {
            const PointSet run(p.begin() + static_cast<std::ptrdiff_t>(from), p.begin() + static_cast<std::ptrdiff_t>(from + size));
            for (std::size_t d = 0; d < 6; ++d) EXPECT_TRUE(OneInEachStratum(run, d)) << m << " " << from << " " << d;
        }
    }
    // The first two coordinates of 2^m points put one point in each dyadic box of area
    // 1/2^m, whatever its shape, as the sequence does before scrambling.
    for (std::size_t a = 0; a <= 7; ++a) {
        std::set<std::pair<int, int>> boxes;
        for (const auto& x : p) boxes.insert({static_cast<int>(std::ldexp(x[0], static_cast<int>(a))),
                                              static_cast<int>(std::ldexp(x[1], static_cast<int>(7 - a)))});
        EXPECT_EQ(boxes.size(), 128u) << a;
    }
}

TEST(EnsembleStatistics, QuantilesByDefinitionSevenSkippingFailedMembers) {
    EXPECT_DOUBLE_EQ(SortedQuantile({1, 2, 3, 4}, 0.5), 2.5);
    EXPECT_DOUBLE_EQ(SortedQuantile({1, 2, 3, 4}, 0.05), 1.15);
    EXPECT_DOUBLE_EQ(SortedQuantile({1, 2, 3, 4}, 1.0), 4.0);
    EXPECT_DOUBLE_EQ(SortedQuantile({7}, 0.95), 7.0);
    EXPECT_TRUE(std::isnan(SortedQuantile({}, 0.5)));

    // Two variables at two times; member values 1..11 for variable 0, a failed member that
    // would shift every figure if it were counted.
    std::vector<MemberResult> members;
    for (int i = 11; i >= 1; --i) members.push_back({{double(i), 10.0 * i, -double(i), 0.0}, {}});
    members.push_back({{1000.0, 1000.0, 1000.0, 1000.0}, "integration failed"});
    members.push_back({{1.0}, {}});
    const auto s = SummariseEnsemble(members, 2, 2);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].members, 11u);
    EXPECT_DOUBLE_EQ(s[0].mean, 6.0);
    const double expected[] = {1.5, 3.5, 6.0, 8.5, 10.5};
    for (std::size_t q = 0; q < 5; ++q) EXPECT_DOUBLE_EQ(s[0].quantiles[q], expected[q]);
    EXPECT_DOUBLE_EQ(s[1].quantiles[2], 60.0);
    EXPECT_DOUBLE_EQ(s[2].quantiles[0], -10.5);
    EXPECT_DOUBLE_EQ(s[3].mean, 0.0);
}

}  // namespace
}  // namespace fex::study

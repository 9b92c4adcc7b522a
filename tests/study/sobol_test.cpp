#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "study/parameter_distribution.h"
#include "study/sobol_indices.h"
#include "tests/study/test_functions.h"

namespace fex::study {
namespace {

TEST(SaltelliDesign, BlocksHoldABsThenB) {
    const SaltelliDesign d = MakeSaltelliDesign(3, 4, 1);
    ASSERT_EQ(d.unitPoints.size(), 4u * 5u);
    for (std::size_t j = 0; j < 4; ++j) {
        const auto& a = d.unitPoints[j * 5];
        const auto& b = d.unitPoints[j * 5 + 4];
        for (std::size_t i = 0; i < 3; ++i) {
            const auto& ab = d.unitPoints[j * 5 + 1 + i];
            for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(ab[c], c == i ? b[c] : a[c]);
        }
    }
}

// Published values for a = 7, b = 0.1: V = 13.8446; S1 = 0.3139, 0.4424, 0;
// ST = 0.5576, 0.4424, 0.2437.
TEST(SobolIndices, IshigamiIndicesMatchTheAnalyticValues) {
    const double first[] = {0.3139, 0.4424, 0.0};
    const double total[] = {0.5576, 0.4424, 0.2437};
    const SaltelliDesign d = MakeSaltelliDesign(3, 8192, 1);
    const auto members = testing::RunAll(testing::Ishigami, ValuesAtProbabilities(testing::IshigamiParameters(), d.unitPoints));
    const SobolAnalysis a = AnalyseSobol(d, members, {500, 0.95, 3});
    EXPECT_EQ(a.blocksUsed, 8192u);
    for (std::size_t i = 0; i < 3; ++i) {
        const SobolIndex& s = a.indices[i][0];
        // The quasi-random base sample of 8192 rows puts both estimators within about
        // 0.01 of the truth; the bootstrap interval is of that width and holds the truth.
        EXPECT_NEAR(s.first, first[i], 0.02) << i;
        EXPECT_NEAR(s.total, total[i], 0.02) << i;
        EXPECT_LE(s.firstLow, s.first);
        EXPECT_GE(s.firstHigh, s.first);
        EXPECT_LT(s.firstHigh - s.firstLow, 0.08) << i;
        EXPECT_LT(s.totalHigh - s.totalLow, 0.08) << i;
        EXPECT_LE(s.totalLow, total[i]) << i;
        EXPECT_GE(s.totalHigh, total[i]) << i;
        EXPECT_LE(s.firstLow, first[i]) << i;
        EXPECT_GE(s.firstHigh, first[i]) << i;
    }
}

struct IndexTruth {
    std::vector<double> first;
    std::vector<double> total;
};

// First-order and total indices of f on the unit cube by the double loop over a midpoint
// grid of g points a side: the variance of the conditional means E[f | x_i] and the mean of
// the conditional variances Var(f | x_~i), against the variance of f over the grid.
IndexTruth BruteForceIndices(const std::function<double(const std::vector<double>&)>& f, std::size_t k, std::size_t g) {
    std::size_t cells = 1;
    for (std::size_t d = 0; d < k; ++d) cells *= g;
    std::vector<double> values(cells);
    std::vector<double> x(k);
    double mean = 0.0;
    for (std::size_t c = 0; c < cells; ++c) {
        for (std::size_t d = 0, rest = c; d < k; ++d, rest /= g) x[d] = (static_cast<double>(rest % g) + 0.5) / g;
        values[c] = f(x);
        mean += values[c] / static_cast<double>(cells);
    }
    double variance = 0.0;
    for (double v : values) variance += (v - mean) * (v - mean) / static_cast<double>(cells);
    IndexTruth t{std::vector<double>(k), std::vector<double>(k)};
    std::size_t stride = 1;
    for (std::size_t i = 0; i < k; ++i, stride *= g) {
        std::vector<double> conditionalMean(g, 0.0);
        for (std::size_t c = 0; c < cells; ++c) conditionalMean[(c / stride) % g] += values[c] * g / cells;
        for (double m : conditionalMean) t.first[i] += (m - mean) * (m - mean) / g / variance;
        for (std::size_t c = 0; c < cells; ++c) {
            if ((c / stride) % g != 0) continue;
            double m = 0.0;
            for (std::size_t l = 0; l < g; ++l) m += values[c + l * stride] / g;
            double v = 0.0;
            for (std::size_t l = 0; l < g; ++l) v += (values[c + l * stride] - m) * (values[c + l * stride] - m) / g;
            t.total[i] += v / (static_cast<double>(cells) / g) / variance;
        }
    }
    return t;
}

// A linear model's indices are its squared coefficients' shares; the second function has
// an interaction and a curvature, checked against the brute force. Each is run as it is and
// on top of 1e6, an output whose mean is far above its spread, as a model's pools are.
TEST(SobolIndices, MatchAnalyticAndBruteForceIndicesAndIgnoreAConstantShift) {
    using Function = std::function<double(const std::vector<double>&)>;
    struct Case {
        std::string name;
        Function f;
        IndexTruth truth;
    };
    const Function linear = [](const std::vector<double>& x) { return x[0] + 2.0 * x[1] + 3.0 * x[2]; };
    const Function interacting = [](const std::vector<double>& x) {
        return x[0] + 2.0 * x[1] * x[1] + 3.0 * x[0] * x[2];
    };
    const Case cases[] = {
        {"linear", linear, {{1.0 / 14, 4.0 / 14, 9.0 / 14}, {1.0 / 14, 4.0 / 14, 9.0 / 14}}},
        {"interacting", interacting, BruteForceIndices(interacting, 3, 64)},
    };
    const std::vector<ParameterSpec> unit = {{"x1", 0.0, 1.0}, {"x2", 0.0, 1.0}, {"x3", 0.0, 1.0}};
    const SaltelliDesign d = MakeSaltelliDesign(3, 1024, 1);
    const PointSet points = ValuesAtProbabilities(unit, d.unitPoints);
    for (const Case& c : cases) {
        const auto plain = testing::RunAll([&](const std::vector<double>& x) { return MemberResult{{c.f(x)}, {}}; }, points);
        const SobolAnalysis b = AnalyseSobol(d, plain, {500, 0.95, 3});
        for (double shift : {0.0, 1e6}) {
            const auto members = testing::RunAll(
                [&](const std::vector<double>& x) { return MemberResult{{shift + c.f(x)}, {}}; }, points);
            const SobolAnalysis a = AnalyseSobol(d, members, {500, 0.95, 3});
            for (std::size_t i = 0; i < 3; ++i) {
                const SobolIndex& s = a.indices[i][0];
                const std::string where = c.name + " shift " + std::to_string(shift) + " x" + std::to_string(i + 1);
                // 1024 quasi-random base rows: both estimators within a few hundredths,
                // the 95 % bootstrap interval around the truth.
                EXPECT_NEAR(s.first, c.truth.first[i], 0.03) << where;
                EXPECT_NEAR(s.total, c.truth.total[i], 0.03) << where;
                EXPECT_LE(s.firstLow, c.truth.first[i]) << where;
                EXPECT_GE(s.firstHigh, c.truth.first[i]) << where;
                EXPECT_LE(s.totalLow, c.truth.total[i]) << where;
                EXPECT_GE(s.totalHigh, c.truth.total[i]) << where;
                const SobolIndex& u = b.indices[i][0];
                for (auto [x, y] : {std::pair{s.first, u.first}, {s.total, u.total}, {s.firstLow, u.firstLow},
                                    {s.firstHigh, u.firstHigh}, {s.totalLow, u.totalLow}, {s.totalHigh, u.totalHigh}}) {
                    EXPECT_NEAR(x, y, 1e-7) << where;
                }
            }
        }
    }
}

TEST(SobolIndices, FailedMembersDropTheirBlockAndBootstrapFollowsItsSeed) {
    const SaltelliDesign d = MakeSaltelliDesign(3, 2048, 1);
    auto members = testing::RunAll(testing::Ishigami, ValuesAtProbabilities(testing::IshigamiParameters(), d.unitPoints));
    members[7] = MemberResult::Failure("diverged");   // block 1
    members[8] = MemberResult::Failure("diverged");   // block 1
    members[100] = MemberResult::Failure("diverged"); // block 20
    const SobolAnalysis a = AnalyseSobol(d, members, {200, 0.9, 5});
    EXPECT_EQ(a.blocksUsed, 2046u);
    EXPECT_NEAR(a.indices[1][0].first, 0.4424, 0.04);
    EXPECT_NEAR(a.indices[2][0].total, 0.2437, 0.04);
    const SobolAnalysis same = AnalyseSobol(d, members, {200, 0.9, 5});
    const SobolAnalysis other = AnalyseSobol(d, members, {200, 0.9, 6});
    EXPECT_EQ(same.indices[0][0].firstLow, a.indices[0][0].firstLow);
    EXPECT_EQ(same.indices[2][0].totalHigh, a.indices[2][0].totalHigh);
    EXPECT_NE(other.indices[0][0].firstLow, a.indices[0][0].firstLow);
    EXPECT_EQ(other.indices[0][0].first, a.indices[0][0].first);
}

}  // namespace
}  // namespace fex::study

#include <gtest/gtest.h>

#include "study/parameter_distribution.h"
#include "study/sobol_indices.h"
#include "tests/study/test_functions.h"

namespace fex::study {
namespace {

TEST(SaltelliDesign, BlocksHoldABsThenB) {
    const SaltelliDesign d = MakeSaltelliDesign(3, 4);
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
    const SaltelliDesign d = MakeSaltelliDesign(3, 8192);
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

TEST(SobolIndices, FailedMembersDropTheirBlockAndBootstrapFollowsItsSeed) {
    const SaltelliDesign d = MakeSaltelliDesign(3, 2048);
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

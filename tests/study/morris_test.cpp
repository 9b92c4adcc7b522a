#include <gtest/gtest.h>

#include <cmath>

#include "study/morris_method.h"
#include "study/parameter_distribution.h"
#include "tests/study/test_functions.h"

namespace fex::study {
namespace {

using testing::RunAll;

TEST(MorrisDesign, TrajectoriesMoveOneParameterAtATimeOnTheGrid) {
    const MorrisDesign d = MakeMorrisDesign(5, 30, 6, 3);
    ASSERT_EQ(d.unitPoints.size(), 30u * 6u);
    EXPECT_DOUBLE_EQ(d.delta, 0.6);
    for (std::size_t t = 0; t < 30; ++t) {
        std::vector<int> moved(5);
        for (std::size_t j = 0; j < 5; ++j) {
            const auto& from = d.unitPoints[t * 6 + j];
            const auto& to = d.unitPoints[t * 6 + j + 1];
            const std::size_t f = d.factors[t * 5 + j];
            ++moved[f];
            for (std::size_t i = 0; i < 5; ++i) {
                if (i == f) {
                    EXPECT_NEAR(to[i] - from[i], d.signs[t * 5 + j] * d.delta, 1e-15);
                } else {
                    EXPECT_EQ(to[i], from[i]);
                }
                const double level = to[i] * 5.0;
                EXPECT_NEAR(level, std::round(level), 1e-12);
                EXPECT_GE(to[i], 0.0);
                EXPECT_LE(to[i], 1.0 + 1e-15);
            }
        }
        EXPECT_EQ(moved, std::vector<int>(5, 1)) << t;
    }
    EXPECT_EQ(MakeMorrisDesign(5, 30, 6, 3).unitPoints, d.unitPoints);
    EXPECT_THROW(MakeMorrisDesign(3, 4, 5, 1), std::invalid_argument);
}

// Per unit of the parameter the effects of a linear function are its coefficients, also
// for a log-uniform parameter, whose steps of delta in the unit cube are of every size in
// its own units (so its effects per unit-cube step spread while those per unit do not).
TEST(MorrisMethod, PerUnitEffectsOfALinearFunctionAreItsCoefficients) {
    std::vector<ParameterSpec> specs{{"a", 0.0, 10.0}, {"b", -1.0, 1.0}, {"c", 5.0, 6.0}, {"d", 1.0, 100.0}};
    specs[3].distribution = Distribution::LogUniform;
    const MemberFunction f = [](const std::vector<double>& x) {
        return MemberResult{{2.0 * x[0] - 3.0 * x[1] + 0.5 * x[3]}, {}};
    };
    const MorrisDesign d = MakeMorrisDesign(4, 30, 6, 5);
    const PointSet values = ValuesAtProbabilities(specs, d.unitPoints);
    const auto r = AnalyseMorris(d, RunAll(f, values), values);
    const double coefficient[] = {2.0, -3.0, 0.0, 0.5};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(r[i][0].muPerUnit, coefficient[i], 1e-9) << i;
        EXPECT_NEAR(r[i][0].muStarPerUnit, std::fabs(coefficient[i]), 1e-9) << i;
        EXPECT_NEAR(r[i][0].sigmaPerUnit, 0.0, 1e-9) << i;
    }
    // Uniform: per step of the unit cube is per unit times max - min.
    EXPECT_NEAR(r[0][0].mu, 2.0 * 10.0, 1e-9);
    EXPECT_NEAR(r[1][0].muStar, 3.0 * 2.0, 1e-9);
    EXPECT_GT(r[3][0].sigma, 1.0);
    // Without the values there is nothing per unit.
    const auto unscaled = AnalyseMorris(d, RunAll(f, values));
    EXPECT_TRUE(std::isnan(unscaled[0][0].muPerUnit));
    EXPECT_EQ(unscaled[0][0].mu, r[0][0].mu);
}

TEST(MorrisMethod, LinearFunctionGivesItsSlopesOverTheRangeAndSkipsFailedSteps) {
    const std::vector<ParameterSpec> specs{{"a", 0.0, 10.0}, {"b", -1.0, 1.0}, {"c", 5.0, 6.0}};
    const MemberFunction f = [](const std::vector<double>& x) {
        if (x[2] > 5.9 && x[0] > 9.9) return MemberResult::Failure("fails in one corner");
        return MemberResult{{2.0 * x[0] - 3.0 * x[1], 1.0}, {}};
    };
    const MorrisDesign d = MakeMorrisDesign(3, 40, 4, 11);
    const auto members = RunAll(f, ValuesAtProbabilities(specs, d.unitPoints));
    std::size_t failed = 0;
    for (const auto& m : members) failed += m.Failed();
    ASSERT_GT(failed, 0u);
    const auto r = AnalyseMorris(d, members);
    const double slope[] = {20.0, -6.0, 0.0};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(r[i][0].mu, slope[i], 1e-9) << i;
        EXPECT_NEAR(r[i][0].muStar, std::fabs(slope[i]), 1e-9) << i;
        EXPECT_NEAR(r[i][0].sigma, 0.0, 1e-9) << i;
        EXPECT_LT(r[i][0].effects, 40u);
        EXPECT_GT(r[i][0].effects, 20u);
        EXPECT_EQ(r[i][1].muStar, 0.0);
    }
}

// On the grid of p = 4 levels over [-pi, pi] (x in {-pi, -pi/3, pi/3, pi}, step 2/3 of the
// range) the Ishigami function's elementary effects follow by hand:
// x2: 7 (sin^2(pi/3) - 0) / (2/3) = +-7.875 always, so mu* = 7.875 and mu ~ 0;
// x1: (sin(pi/3) / (2/3)) (1 + 0.1 x3^4) > 0 with x3^4 = pi^4 or (pi/3)^4 equally often,
//     so mu = mu* = 1.29904 (1 + 0.1 * 49.306) = 7.7040;
// x3: 0.1 sin(x1) (pi^4 - (pi/3)^4) / (2/3) with sin(x1) in {0, +-0.866}: mu ~ 0,
//     mu* = 14.434 * 0.4330 = 6.2500, and a large sigma: x3 acts only with x1, which is
//     why its first-order Sobol index is 0 but its total index is not.
TEST(MorrisMethod, IshigamiEffectsMatchTheirValuesOnTheGrid) {
    const std::size_t r = 1000;
    const MorrisDesign d = MakeMorrisDesign(3, r, 4, 2024);
    const auto members = RunAll(testing::Ishigami, ValuesAtProbabilities(testing::IshigamiParameters(), d.unitPoints));
    const auto m = AnalyseMorris(d, members);
    // Each effect of x1 and of |x3| has a standard deviation of 6.25: 3 standard errors.
    const double tolerance = 3.0 * 6.25 / std::sqrt(double(r));
    EXPECT_NEAR(m[1][0].muStar, 7.875, 1e-9);
    EXPECT_NEAR(m[1][0].mu, 0.0, 3.0 * 7.875 / std::sqrt(double(r)));
    EXPECT_NEAR(m[0][0].mu, 7.7040, tolerance);
    EXPECT_DOUBLE_EQ(m[0][0].mu, m[0][0].muStar);
    EXPECT_NEAR(m[2][0].muStar, 6.2500, tolerance);
    EXPECT_NEAR(m[2][0].mu, 0.0, 3.0 * 10.2 / std::sqrt(double(r)));
    EXPECT_GT(m[2][0].sigma, m[2][0].muStar);
}

}  // namespace
}  // namespace fex::study

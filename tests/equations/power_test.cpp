/*
 * Checks Power and the temperature response H, both for their values and for the floating point
 * flags they leave. Those flags are sticky, so the tests clear them before the calls whose flags
 * they examine. Many comparisons are exact, because the order of the multiplications is part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "equations/process_equations.h"

namespace fex {
namespace {

struct PowerCase {
    double b, e, expected;
};

TEST(PowerTest, WholeExponentsMultiplyAndAllowNegativeBases) {
    const PowerCase cases[] = {
        {2.0, 3.0, 8.0},   {2.0, -2.0, 0.25}, {-2.0, 3.0, -8.0}, {-2.0, 2.0, 4.0}, {-2.0, -3.0, -0.125},
        {0.0, 2.0, 0.0},   {0.0, 0.0, 1.0},   {5.0, 0.0, 1.0},   {-7.0, 0.0, 1.0}, {-1.0, 2147483647.0, -1.0},
        {-1.0, -2147483646.0, 1.0},           {1.0, 1e9, 1.0},
    };
    for (const auto& c : cases) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_EQ(Power(c.b, c.e), c.expected) << c.b << "^" << c.e;
        EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) << c.b << "^" << c.e;
    }
}

// Exact equality holds only if the factors are multiplied from left to right. Squaring the square
// for the fourth power, or going through logarithms, may round differently. A negative exponent
// takes one reciprocal at the end.
TEST(PowerTest, WholeExponentsAreSequentialProductsNotLogarithms) {
    const double b = 1.1;
    EXPECT_EQ(Power(b, 3.0), b * b * b);
    EXPECT_EQ(Power(b, 4.0), b * b * b * b);
    const double t = 291.65;
    EXPECT_EQ(Power(t, 4.0), t * t * t * t);
    EXPECT_EQ(Power(b, -2.0), 1.0 / (b * b));
}

TEST(PowerTest, HugeWholeExponentsKeepTheSignOfTheProduct) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(Power(-10.0, 1000001.0), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
    EXPECT_EQ(Power(-10.0, 1000000.0), std::numeric_limits<double>::infinity());
    const double tiny = Power(-0.5, 2000001.0);
    EXPECT_EQ(tiny, 0.0);
    // Negative zero compares equal to zero, so the sign left by the odd exponent needs its own
    // check.
    EXPECT_TRUE(std::signbit(tiny));
}

TEST(PowerTest, FractionalExponentsUseExpOfLog) {
    EXPECT_EQ(Power(4.0, 0.5), std::exp(0.5 * std::log(4.0)));
    EXPECT_NEAR(Power(4.0, 0.5), 2.0, 1e-15);
    EXPECT_NEAR(Power(0.02, 0.25), std::pow(0.02, 0.25), 1e-15);
    EXPECT_EQ(Power(0.0, 0.5), 0.0);
}

TEST(PowerTest, FaultsAreLeftInTheFlags) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(Power(-8.0, 1.0 / 3.0)));
    EXPECT_TRUE(std::fetestexcept(FE_INVALID));

    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(Power(0.0, -1.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));

    std::feclearexcept(FE_ALL_EXCEPT);
    Power(0.0, -0.5);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO));
    // Leaves no raised flags behind for later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
}

// At or above Tmax the result is set to 0, since the base (Tmax - T) / (Tmax - Topt) would be zero
// or negative. At the optimum both factors are 1.
TEST(TemperatureResponseTest, ZeroAtAndAboveTheMaximumOneAtTheOptimum) {
    EXPECT_EQ(H(45.0, 45.0, 35.0, 0.08), 0.0);
    EXPECT_EQ(H(50.0, 45.0, 35.0, 0.08), 0.0);
    EXPECT_EQ(H(35.0, 45.0, 35.0, 0.08), 1.0);
    // The curve against an independent closed form.
    const double T = 12.0, Tmax = 45.0, Topt = 30.0, g = 0.1;
    // The base is (45 - 12) / (45 - 30), the exponent is 0.1 * 15 = 1.5 and the exponential takes
    // 0.1 * (12 - 30) = -1.8.
    const double expected = std::pow(33.0 / 15.0, 1.5) * std::exp(-1.8);
    EXPECT_NEAR(H(T, Tmax, Topt, g), expected, 1e-14);
    // Whole-number exponents go through the product: (Tmax - Topt) * g = 2.
    EXPECT_EQ(H(25.0, 40.0, 30.0, 0.2), (15.0 / 10.0) * (15.0 / 10.0) * std::exp(-5.0 * 0.2));
}

}  // namespace
}  // namespace fex

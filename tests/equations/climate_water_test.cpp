/*
 * Checks the climate, soil water, soil solution, deposition and day length results of the
 * equations. A test sets states, parameters and drivers by symbol, calls Evaluate and then reads
 * process values or derivatives, so a changed input counts only after another Evaluate. Expected
 * numbers are either worked out from the fixture's values or computed again in the test from its
 * own form of the formula. Evaluate can also write back into the drivers, which the deposition
 * tests rely on.
 */
#include <cmath>
#include <numbers>

#include "tests/equations/equation_fixture.h"

namespace fex::testing {
namespace {

constexpr double pi = std::numbers::pi;

using ClimateWaterTest = BothBuildsTest;

// Aw is (Wr - 100) / (300 - 100), so Wr 200 gives 0.5. PsiD follows (1 - 0.022^Aw) * 1.5 between
// the ends, which is 1.467 at Aw 1; at Aw 1.5 that form would give about 1.495, so the constant
// 1.467 shows that the deficit is capped though Aw is not. At Aw 0 the form would give 0, and the
// floor of 0.001 keeps the conductance built on it above zero.
TEST_P(ClimateWaterTest, AvailableWaterAndTensionDeficit) {
    // Womega = 100, Wf = 300, PsiOmega = -1.5, Psif = -0.033.
    struct Case {
        double Wr, Aw, PsiD;
    };
    const Case cases[] = {
        {50.0, 0.0, 0.001},                                    // below wilting: the floor
        {100.0, 0.0, 0.001},                                   // at wilting
        {200.0, 0.5, (1.0 - std::sqrt(0.033 / 1.5)) * 1.5},    // the power form
        {300.0, 1.0, 1.467},                                   // exactly 1: power form, same value
        {400.0, 1.5, 1.467},                                   // no upper bound on Aw
    };
    for (const auto& c : cases) {
        State("Wr") = c.Wr;
        Evaluate();
        EXPECT_DOUBLE_EQ(Process("Aw"), c.Aw) << "Wr " << c.Wr;
        EXPECT_NEAR(Process("PsiD"), c.PsiD, 1e-14) << "Wr " << c.Wr;
    }
}

// Ta is the mean of 25 and 12. An empty Nhw pool must give a ratio of 0 instead of a division by
// zero.
TEST_P(ClimateWaterTest, ClimateRatiosAndQhwGuard) {
    Evaluate();
    EXPECT_EQ(Process("Ta"), 18.5);
    EXPECT_EQ(Process("LAI"), 4.0);
    EXPECT_EQ(Process("Cw"), 13000.0);
    EXPECT_EQ(Process("qF"), 25.0);
    EXPECT_DOUBLE_EQ(Process("qW"), 13000.0 / 43.4);
    EXPECT_DOUBLE_EQ(Process("qHW"), 8000.0 / 26.7);
    State("Nhw") = 0.0;
    Evaluate();
    EXPECT_EQ(Process("qHW"), 0.0);
}

// The formula is written out again instead of calling the model, so a slip in either shows up. The
// tolerance is relative, as the two forms round differently.
TEST_P(ClimateWaterTest, EvapotranspirationAgainstAnIndependentForm) {
    Evaluate();
    // Penman-Monteith on Tamax = 25, Tamin = 12, LAI = 4, PsiD at Aw = 0.5.
    const double es = [](double t) { return 0.61078 * std::exp(17.269 * t / (t + 237.3)); }(25.0);
    const double ea = 0.61078 * std::exp(17.269 * 12.0 / (12.0 + 237.3));
    const double vpd = (es - ea) / 1000.0;
    const double delta = 2.5029 / 0.61078 * es / std::pow(25.0 + 237.3, 2);
    const double psiD = (1.0 - std::sqrt(0.033 / 1.5)) * 1.5;
    // PsiD scales the conductance directly, and gc is then a divisor in the resistance term of
    // `et`.
    const double gc = std::exp(-150.0 * vpd) * 4.1 * 0.0004 * psiD;
    const double gamma = 6.46e-5 * std::exp(0.00097 * 25.0);
    const double rho = 353.0 / 298.2;
    const double lambda = 2.501 - 0.00237 * 25.0;
    const double et = (1.21 * delta * 20.0 * 0.85 + 52813036800.0 * 1.012e-9 * rho * vpd * 0.02) /
                      ((gamma * (1.0 + 0.02 / gc) + delta) * lambda);
    EXPECT_NEAR(Process("gcW"), gc, 1e-15);
    EXPECT_NEAR(Process("ET"), et, 1e-12 * et);
    EXPECT_NEAR(Derivative("Wr"), -et, 1e-12 * et);  // Wr below field capacity: no drainage
}

// Wr 350 lies 50 above the field capacity of 300, and 0.3 of that excess drains: 15, which enters
// Wg while the discharge of 1 leaves it. Ts exactly 0 already counts as frozen, so both flows stop
// there as well as at -3.
TEST_P(ClimateWaterTest, DrainageAndDischargeNeedThawedSoil) {
    State("Wr") = 350.0;
    Evaluate();
    EXPECT_DOUBLE_EQ(Process("DR"), 50.0 * 0.3);
    EXPECT_DOUBLE_EQ(Process("Qg"), 1.0);
    EXPECT_DOUBLE_EQ(Derivative("Wg"), 15.0 - 1.0);
    for (double Ts : {0.0, -3.0}) {
        Driver("Ts") = Ts;
        Evaluate();
        EXPECT_EQ(Process("DR"), 0.0);
        EXPECT_EQ(Process("Qg"), 0.0);
    }
}

TEST_P(ClimateWaterTest, SoilSolutionSplitsIntoDissolvedAndSorbed) {
    State("Wr") = 350.0;  // drainage carries solutes away
    Evaluate();
    // Factor from dissolved concentration to amount in the soil water, here 0.0049; multiplied by
    // aqNH4 and added to the sorbed part it must return the whole ammonium pool of 0.5.
    const double wv = 1.4e-5 * 350.0;
    // Dissolved plus Langmuir-sorbed gives back the pool.
    const double aqNH4 = Process("Nnh4aq");
    const double aqNO3 = Process("Nno3aq");
    EXPECT_GT(aqNH4, 0.0);
    EXPECT_NEAR(Process("Nnh4s"), 0.6 * aqNH4 / (50.0 + aqNH4), 1e-14);
    EXPECT_NEAR(Process("Nno3s"), 0.06 * aqNO3 / (20.0 + aqNO3), 1e-14);
    EXPECT_NEAR(Process("Nnh4s") + wv * aqNH4, 0.5, 1e-15);
    // Leaching takes the dissolved part alone, carried by the drainage of 15; Qn is the ammonium
    // and nitrate losses together.
    EXPECT_DOUBLE_EQ(Process("QNH4"), 1.4e-5 * 15.0 * aqNH4);
    EXPECT_DOUBLE_EQ(Process("Qn"), 1.4e-5 * 15.0 * aqNH4 + 1.4e-5 * 15.0 * aqNO3);
}

TEST_P(ClimateWaterTest, DepositionSwitchWritesTheDriver) {
    Evaluate(365.0 * 10.0);
    EXPECT_EQ(Driver("DNH4"), 0.002);  // -1: the driver is left alone
    EXPECT_DOUBLE_EQ(Process("Dn"), 0.003);

    // Any switch value tried here other than -1 makes the equations overwrite DNH4. The cosine
    // runs from 0.93 / 365 at time 0 down to 0.71 / 365 half a period later, so it swings by 0.11
    // about 0.82; by year 151 a constant has replaced it. Dn adds the other deposition driver,
    // 0.001.
    Driver("DDNH4") = 0.0;
    Evaluate(0.0);
    EXPECT_DOUBLE_EQ(Driver("DNH4"), 0.93 / 365.0);
    EXPECT_DOUBLE_EQ(Process("Dn"), 0.93 / 365.0 + 0.001);

    Driver("DDNH4") = 1.0;
    Evaluate(365.0 * 137.38 / 2.0);  // half a period: the cosine is -1
    EXPECT_NEAR(Driver("DNH4"), 0.71 / 365.0, 1e-15);

    Evaluate(365.0 * 151.0);
    EXPECT_EQ(Driver("DNH4"), 0.00315068493150685);
    EXPECT_EQ(Process("Dn"), 0.00315068493150685 + 0.001);
}

// The second run supplies by hand the late constant plus 1, so the derivatives must differ by
// exactly 1. Had the first run used the driver's old 0.002 instead of the computed value, the
// difference would be about 1.00115.
TEST_P(ClimateWaterTest, DepositionInUseEntersTheAmmoniumDerivative) {
    Driver("DDNH4") = 0.0;
    Evaluate(365.0 * 200.0);
    const double computed = Derivative("Nnh4");
    Driver("DDNH4") = -1.0;
    Driver("DNH4") = 0.00315068493150685 + 1.0;
    Evaluate(365.0 * 200.0);
    EXPECT_NEAR(Derivative("Nnh4") - computed, 1.0, 1e-12);
}

// At latitude 0 the tangent is 0 and acos(0) gives 12 hours. At latitude 80 near the solstice the
// acos argument is about -2.46, outside its domain, so the result has to be limited to exactly 24
// or 0 hours.
TEST_P(ClimateWaterTest, DayLength) {
    // Latitude 0: 12 hours every day of the year.
    Param("Deltad") = 0.0;
    for (double day : {1.0, 80.0, 171.0, 250.5, 354.0}) {
        State("Jday") = day;
        Evaluate();
        EXPECT_DOUBLE_EQ(Process("Hd"), 12.0) << day;
    }
    // Polar day and night; the summer solstice is day 171.25.
    struct Case {
        double latitude, day, Hd;
    };
    for (const Case& c : {Case{80.0, 170.0, 24.0}, Case{80.0, 354.0, 0.0}, Case{-80.0, 170.0, 0.0},
                          Case{-80.0, 354.0, 24.0}}) {
        Param("Deltad") = c.latitude;
        State("Jday") = c.day;
        Evaluate();
        EXPECT_EQ(Process("Hd"), c.Hd) << c.latitude << " " << c.day;
    }
}

TEST_P(ClimateWaterTest, DayLengthUsesTheWholeDayOfTheNextStep) {
    // Jstep = Jday + integrator step = 100.7 + 1; the declination takes day 101.
    const auto hours = [](double latitudeDeg, double day) {
        const double decl = 23.454 * pi / 180.0 * std::cos(2.0 * pi * (day - 171.25) / 365.25);
        return 24.0 / pi * std::acos(-std::tan(decl) * std::tan(latitudeDeg * pi / 180.0));
    };
    Param("Deltad") = 45.0;
    State("Jday") = 100.7;
    Evaluate();
    EXPECT_NEAR(Process("Hd"), hours(45.0, 101.0), 1e-12);
    // Proves that the check above can tell day 101 from 101.7; without a visible gap it would pass
    // for either.
    EXPECT_GT(std::fabs(Process("Hd") - hours(45.0, 101.7)), 1e-3);

    // 100.7 + 0.25 is 100.95, which must count as day 100: the fraction is cut off, not rounded,
    // and the step added is the integrator's.
    model.RunOptions.TimeStep = 0.25;
    Evaluate();
    EXPECT_NEAR(Process("Hd"), hours(45.0, 100.0), 1e-12);
}

// The expected values in this suite are the same for both variants.
INSTANTIATE_TEST_SUITE_P(BothBuilds, ClimateWaterTest,
                         ::testing::Values(BuildVariant::Full, BuildVariant::WithoutPsTemperatureFactor), VariantName);

}  // namespace
}  // namespace fex::testing

/*
 * Checks the plant side of the model's equations by setting a few inputs, evaluating, and
 * comparing single process values or derivatives with numbers worked out by hand from the starting
 * forest. Driver, Param and State change inputs in place, and Evaluate must follow before Process
 * or Derivative shows the effect. Changes stay in force for the rest of a test, so later steps
 * build on earlier ones. The first group runs on both builds; the second compares the builds with
 * each other to isolate the temperature factor of photosynthesis.
 */
#include <cmath>
#include <numbers>

#include "tests/equations/equation_fixture.h"

namespace fex::testing {

namespace {

constexpr double pi = std::numbers::pi;

using VegetationTest = BothBuildsTest;

TEST_P(VegetationTest, NoPhotosynthesisWithoutADayAboveFreezing) {
    for (double Tamax : {0.0, -4.0}) {
        Driver("Tamax") = Tamax;
        Driver("Tamin") = -10.0;
        Evaluate();
        EXPECT_EQ(Process("Ps"), 0.0) << Tamax;
        EXPECT_EQ(Derivative("PsT"), 0.0);
    }
    // A mean temperature far below zero does not matter: a maximum of 0.5 over a minimum of -10 is
    // enough.
    Driver("Tamax") = 0.5;
    Evaluate();
    EXPECT_GT(Process("Ps"), 0.0);
}

TEST_P(VegetationTest, GrowthWindowsIncludeTheirLimits) {
    struct Case {
        double DDa, DDs, FGrow, WGrow, RGrow;
    };
    // DDfstart 100, DDfstop 600, DDwstart 150, DDwstop 1500, DDrstart 100, DDrstop 2000.
    const Case cases[] = {
        {800.0, 700.0, 0.0, 1.0, 1.0}, {600.0, 2000.0, 1.0, 1.0, 1.0}, {100.0, 99.0, 1.0, 0.0, 0.0},
        {1500.0, 2000.5, 0.0, 1.0, 0.0},
    };
    // Foliage and wood go by DDa, roots by DDs. DDa 100 and 600 still count for foliage and DDa
    // 1500 for wood, while DDs 99 and 2000.5 fall just outside the root window.
    for (const auto& c : cases) {
        State("DDa") = c.DDa;
        State("DDs") = c.DDs;
        Evaluate();
        EXPECT_EQ(Process("FGrow"), c.FGrow) << c.DDa;
        EXPECT_EQ(Process("WGrow"), c.WGrow) << c.DDa;
        EXPECT_EQ(Process("RGrow"), c.RGrow) << c.DDs;
    }
}

TEST_P(VegetationTest, AllocationAndGrowthFromTheLabilePool) {
    State("DDa") = 500.0;  // foliage, wood and roots all growing
    Evaluate();
    // Labile C:N over its optimum qLopt: 100 / 4 = 25, and 25 / 30 = 0.83. Below 1 it favours
    // foliage: Af = 0.59 and Ar = 0.41, two shares that add up to 1.
    const double r = 100.0 / 4.0 / 30.0;
    const double Af = 1.0 / (r * r + 1.0);
    const double Ar = 1.0 / (1.0 / (r * r) + 1.0);
    EXPECT_DOUBLE_EQ(Process("Af"), Af);
    EXPECT_DOUBLE_EQ(Process("Ar"), Ar);
    // epsilon = 0.5 everywhere: the growth powers are square roots.
    const double nl = std::sqrt(4.0 / 5000.0), cl = std::sqrt(100.0 / 5000.0);
    // Carbon growth is scaled by the root of the nitrogen term and nitrogen growth by the root of
    // the carbon term, so a shortage of either slows both. Gcf is 0.0283 * 0.590 * 0.05 * 0.02 =
    // 1.67e-5, hence the tiny tolerances.
    EXPECT_NEAR(Process("Gcf"), nl * Af * 0.05 * 100.0 / 5000.0, 1e-15);
    EXPECT_NEAR(Process("Gnf"), cl * Af * 0.05 * 4.0 / 5000.0, 1e-16);
    EXPECT_NEAR(Process("Gcsw"), nl * 0.01 * 100.0 / 5000.0, 1e-15);  // no allocation factor
    EXPECT_NEAR(Process("Gnsw"), cl * 0.01 * 4.0 / 5000.0, 1e-16);
    EXPECT_NEAR(Process("Gcr"), nl * Ar * 0.03 * 100.0 / 5000.0, 1e-15);
    EXPECT_NEAR(Process("Gnr"), cl * Ar * 0.03 * 4.0 / 5000.0, 1e-16);
    EXPECT_DOUBLE_EQ(Process("RFgr"), 0.25 * Process("Gcf"));
}

TEST_P(VegetationTest, NoGrowthFromAnEmptyOrNegativeLabilePool) {
    State("DDa") = 500.0;
    Param("epsilonPs") = 2.0;  // a whole exponent keeps the photosynthesis power defined
    // The empty pool comes last because thetaG stays 0 once it is set; in the other order the
    // negative case would lose its normal thetaG.
    for (double Cl : {-5.0, 0.0}) {
        State("Cl") = Cl;
        if (Cl == 0.0) Param("thetaG") = 0.0;  // otherwise 0 to a negative power
        Evaluate();
        for (const char* g : {"Gcf", "Gnf", "Gcsw", "Gnsw", "Gcr", "Gnr"}) EXPECT_EQ(Process(g), 0.0) << g << Cl;
        // Evaluate corrects the state itself: the -5 has become 0 by now.
        EXPECT_EQ(State("Cl"), 0.0);
    }
}

TEST_P(VegetationTest, HeartwoodFormsFromSapwoodAboveTheFoliageRequirement) {
    Evaluate();
    // The root is of sapwood plus heartwood, 5000 + 8000; times bcsw1 10 and Laieos 4 it gives
    // 4561. The excess of 439 turns to heartwood at gHW 0.001. With Laieos 5 the requirement is
    // 5701, more than the 5000 present, so nothing forms.
    const double Cswreq = std::sqrt(13000.0) * 10.0 * 4.0;
    EXPECT_NEAR(Process("Cswreq"), Cswreq, 1e-11);
    EXPECT_NEAR(Process("Gchw"), 0.001 * (5000.0 - Cswreq), 1e-14);
    EXPECT_NEAR(Process("Gnhw"), Process("Gchw") * 16.7 / 5000.0, 1e-18);
    State("Laieos") = 5.0;
    Evaluate();
    EXPECT_EQ(Process("Gchw"), 0.0);
    EXPECT_EQ(Process("Gnhw"), 0.0);
}

TEST_P(VegetationTest, MaintenanceRespirationOnAirAndSoilTemperature) {
    // The exponent 0.8 is gammaR 0.08 times TRmax - TRopt = 10. The curve is 1 at 35 and 0 at 45.
    const auto h = [](double T) { return std::pow((45.0 - T) / 10.0, 0.8) * std::exp((T - 35.0) * 0.08); };
    Evaluate();
    EXPECT_NEAR(Process("RFmet"), 0.05 * h(18.5) * 12.0, 1e-14);
    EXPECT_NEAR(Process("RWmet"), 0.05 * 0.1 * h(18.5) * 16.7, 1e-14);
    EXPECT_NEAR(Process("HR"), h(15.0), 1e-14);
    EXPECT_NEAR(Process("RRmet"), 0.05 * h(15.0) * 15.0, 1e-14);
    const double fL = 1.0 - std::exp(-2.0);
    EXPECT_NEAR(Process("fL"), fL, 1e-15);
    EXPECT_NEAR(Process("RfmetL"), Process("RFmet") * fL, 1e-15);
    EXPECT_NEAR(Process("RfmetS"), Process("RFmet") * (1.0 - fL), 1e-15);
    EXPECT_NEAR(Process("tauNRf"), Process("RfmetS") / 25.0, 1e-15);

    // Respiration follows the smaller of the nitrogen held and carbon over the minimum C:N:
    // foliage counts 300 / 20 = 15 instead of 20, wood 5000 / 200 = 25 instead of 30.
    State("Nf") = 20.0;   // C:N 15 below qFmin 20
    State("Nsw") = 30.0;  // C:N 167 below qWmin 200
    Driver("Ts") = 45.0;  // soil at the respiration maximum
    Evaluate();
    EXPECT_NEAR(Process("RFmet"), 0.05 * h(18.5) * 300.0 / 20.0, 1e-14);
    EXPECT_EQ(Process("HR"), 0.0);
    EXPECT_EQ(Process("RRmet"), 0.0);
    EXPECT_NEAR(Process("RWmet"), 0.05 * 0.1 * h(18.5) * 5000.0 / 200.0, 1e-14);
}

TEST_P(VegetationTest, UptakeAndItsCarbonCost) {
    Evaluate();
    // Read from the model, so this test covers uptake for a given dissolved amount, not how that
    // amount is found.
    const double aq4 = Process("Nnh4aq"), aq3 = Process("Nno3aq");
    const double HU = std::pow(30.0 / 15.0, 1.5) * std::exp(-1.5);
    EXPECT_NEAR(Process("HU"), HU, 1e-14);
    // The 3 is thetaU 0.005 times root carbon 600.
    const double root = 1.0 - std::exp(-3.0);
    const double inhibition = 8.0 + 1.0;  // (Nl / Nlmid)^3 + 1
    EXPECT_NEAR(Process("UNH4"), root * HU * 0.5 * 0.1 * aq4 / (50.0 + aq4) / inhibition, 1e-15);
    EXPECT_NEAR(Process("UNO3"), root * HU * 0.5 * 0.05 * aq3 / (50.0 + aq3) / inhibition, 1e-15);
    const double cost = std::exp(3.0 - 2.0) * 0.5 * 20.0 * 380.0 / 1375.4 /
                        (0.1 * aq4 / (50.0 + aq4) + 0.05 * aq3 / (50.0 + aq3));
    EXPECT_NEAR(Process("qUn"), cost, 1e-12 * cost);
    // The long-term cost moves towards today's cost by 1/365 of the gap per day.
    EXPECT_NEAR(Derivative("qUnT"), (cost - 10.0) / 365.0, 1e-12);
}

TEST_P(VegetationTest, NitrogenFixationBranches) {
    Evaluate();  // qUnT 10 below qUnfix 12
    EXPECT_EQ(Process("Unfix"), 0.0);
    State("qUnT") = 20.0;
    Evaluate();
    // The 8 is qUnT - qUnfix = 20 - 12, and the 12 below it is that 8 plus kNfix 4, so the
    // response levels off as the cost rises.
    const double fix = Process("fL") * Process("HU") * 0.0001 * 600.0 * 8.0 / 12.0;
    EXPECT_NEAR(Process("Unfix"), fix, 1e-17);
    EXPECT_NEAR(Process("RUnfix"), 12.0 * fix, 1e-16);
    EXPECT_NEAR(Process("Un"), Process("Uni") + fix, 1e-17);

    Driver("DUnfix") = 0.0;  // the sine of the first 33 years, never negative
    struct Case {
        double years, Unfix;
    };
    // Year 10 gives sin(1.225) = 0.94, or 0.0148 per day. Year 30 is past the half period of
    // 25.65, where the sine is negative and must be cut to 0.
    for (const Case& c : {Case{10.0, std::sin(2.0 * pi * 10.0 / 51.3) * 5.76 / 365.0}, Case{30.0, 0.0},
                          Case{33.0, 0.0}, Case{40.0, 0.0}}) {
        Evaluate(365.0 * c.years);
        EXPECT_NEAR(Process("Unfix"), c.Unfix, 1e-17) << c.years;
    }
}

// Each TEST_P above runs once per build with the same expected values, so none of them may rest on
// a Ps value that depends on the temperature factor.
INSTANTIATE_TEST_SUITE_P(BothBuilds, VegetationTest,
                         ::testing::Values(BuildVariant::Full, BuildVariant::WithoutPsTemperatureFactor), VariantName);

// The one difference between the builds.
class PsTemperatureFactorTest : public EquationTest {
protected:
    // Equal maximum and minimum make the mean exactly Ta. The drivers keep that value afterwards.
    double PsAt(double Ta, BuildVariant variant) {
        Driver("Tamax") = Ta;
        Driver("Tamin") = Ta;
        return EvaluateProcess("Ps", variant);
    }
};

TEST_F(PsTemperatureFactorTest, FactorIsExactlyOneAt1707) {
    // Both parts of the factor are 1 here: the exponential of 0, and (30.34 - 17.07) / 13.27
    // raised to a power. Hence the exact comparison below.
    const double withFactor = PsAt(17.07, BuildVariant::Full);
    EXPECT_GT(withFactor, 0.0);
    EXPECT_EQ(withFactor, PsAt(17.07, BuildVariant::WithoutPsTemperatureFactor));
}

TEST_F(PsTemperatureFactorTest, FactorFollowsItsCurve) {
    const double Ta = 25.0;
    const double factor = std::exp((Ta - 17.07) * 0.3189) * std::pow((30.34 - Ta) / 13.27, 4.231803);
    // Dividing the builds cancels the rest of the photosynthesis equation and leaves the factor
    // alone, about 0.27 at 25 degrees.
    const double ratio = PsAt(Ta, BuildVariant::Full) / PsAt(Ta, BuildVariant::WithoutPsTemperatureFactor);
    EXPECT_NEAR(ratio, factor, 1e-13);
}

TEST_F(PsTemperatureFactorTest, NoPhotosynthesisFromTheTopOfTheCurveOn) {
    // At 30.34 the base of the power is 0; above it the base is negative, and a fractional power
    // of that would be NaN, so the model has to give 0 itself.
    for (double Ta : {30.34, 30.35, 35.0}) {
        EXPECT_NO_THROW(EXPECT_EQ(PsAt(Ta, BuildVariant::Full), 0.0) << Ta);
        EXPECT_GT(PsAt(Ta, BuildVariant::WithoutPsTemperatureFactor), 0.0) << Ta;
    }
}

}  // namespace
}  // namespace fex::testing

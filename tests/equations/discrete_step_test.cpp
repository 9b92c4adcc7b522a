/*
 * Checks the update that the equations make to the model's states in a discrete step: rain and
 * snow, interception, melt, degree days, running totals, season days and senescence. Evaluate with
 * true as its second argument makes that update, while without it those states stay put and only
 * derivatives and processes are computed. The processes are worked out from the states as they
 * stood at the start, and the update is then written over them. Since an evaluation changes its
 * own inputs, tests call SetUp again before an independent second case.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "tests/equations/equation_fixture.h"

namespace fex::testing {

namespace {

constexpr double pi = std::numbers::pi;

// States that the discrete update moves. Wr and QwT also have derivatives of their own; the others
// change through the update alone.
const char* const kDiscreteStates[] = {"Wr",   "Ws",  "Laieos", "Jday", "DDa",  "DDs", "PptT",
                                       "PptIT", "QwT", "DnT",    "Jdfs", "Jdws", "Jdrs"};

using DiscreteStepTest = BothBuildsTest;

// The inputs are chosen so that a discrete step would act on them: cold air late in the year for
// senescence, and a snowpack of 20 that could melt.
TEST_P(DiscreteStepTest, ContinuousEvaluationLeavesTheDiscreteStatesAlone) {
    State("Jday") = 240.0;  // senescence would begin in a discrete step
    Driver("Tamax") = 8.0;
    Driver("Tamin") = 8.0;
    State("Ws") = 20.0;
    std::vector<double> before;
    for (const char* s : kDiscreteStates) before.push_back(State(s));
    Evaluate();
    for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(State(kDiscreteStates[k]), before[k]) << kDiscreteStates[k];
    for (const char* p : {"Pptr", "Ppts", "PptI", "Ms"}) EXPECT_EQ(Process(p), 0.0) << p;
}

// Two step lengths show that increments are daily rates times DiscreteStep. Of 3.0 rain 1.7 is
// intercepted and 1.3 reaches the soil, so Wr ends at 201.3 for step 1 and 202.6 for step 2.
TEST_P(DiscreteStepTest, RainDayAppliesEveryIncrement) {
    // Ta 18.5 above Tas 0: rain; interception 0.0001 * 5000 + 0.3 * LAI 4 = 1.7; no snow to melt.
    for (double step : {1.0, 2.0}) {
        SetUp();
        State("Laieos") = 3.5;
        model.RunOptions.DiscreteStep = step;
        Evaluate(180.0, true);
        EXPECT_EQ(Process("Pptr"), 3.0);
        EXPECT_EQ(Process("Ppts"), 0.0);
        EXPECT_DOUBLE_EQ(Process("PptI"), 1.7);
        EXPECT_EQ(Process("Ms"), 0.0);
        EXPECT_DOUBLE_EQ(State("Wr"), 200.0 + 1.3 * step);
        EXPECT_EQ(State("Ws"), 0.0);
        EXPECT_EQ(State("Laieos"), 4.0);  // DDa past DDfstop before senescence
        EXPECT_EQ(State("Jday"), 180.0 + step);
        EXPECT_DOUBLE_EQ(State("DDa"), 800.0 + 18.5 * step);
        EXPECT_DOUBLE_EQ(State("DDs"), 700.0 + 15.0 * step);
        EXPECT_DOUBLE_EQ(State("PptT"), 400.0 + 3.0 * step);
        EXPECT_DOUBLE_EQ(State("PptIT"), 40.0 + 1.7 * step);
        // Intercepted rain counts toward QwT as well as PptIT.
        EXPECT_DOUBLE_EQ(State("QwT"), 300.0 + 1.7 * step);
        EXPECT_DOUBLE_EQ(State("DnT"), 0.5 + 0.003 * step);
        for (const char* s : {"Jdfs", "Jdws", "Jdrs"}) EXPECT_EQ(State(s), 999.0);
        // Derivatives come from the values read at the start.
        EXPECT_NEAR(Process("Cswreq"), std::sqrt(13000.0) * 10.0 * 3.5, 1e-9);
    }
}

// With bIf at 1.0 the interception formula asks for more than the 3.0 that falls. It is cut to the
// rain, so nothing is left for the soil and Wr stays at 200.
TEST_P(DiscreteStepTest, InterceptionNeverExceedsTheRain) {
    Param("bIf") = 1.0;
    Evaluate(180.0, true);
    EXPECT_EQ(Process("PptI"), 3.0);
    EXPECT_EQ(State("Wr"), 200.0);
}

// Ta 3 is below Tas 5, so all 3.0 falls as snow and none is intercepted. Melt is limited to the
// 0.5 lying there at the start: Ws becomes 0.5 + 3.0 - 0.5 = 3.0 and Wr gains 0.5. New snow cannot
// melt in the step it falls.
TEST_P(DiscreteStepTest, SnowDayMeltsAtMostTheSnowpack) {
    Param("Tas") = 5.0;
    Driver("Tamax") = 3.0;
    Driver("Tamin") = 3.0;
    State("Ws") = 0.5;
    Evaluate(180.0, true);
    EXPECT_EQ(Process("Pptr"), 0.0);
    EXPECT_EQ(Process("Ppts"), 3.0);
    EXPECT_EQ(Process("PptI"), 0.0);
    EXPECT_EQ(Process("Ms"), 0.5);
    EXPECT_EQ(State("Ws"), 3.0);
    EXPECT_EQ(State("Wr"), 200.5);
    EXPECT_EQ(State("PptIT"), 40.0);

    SetUp();
    Param("Tas") = 5.0;
    Driver("Tamax") = 5.0;  // Ta exactly Tas: rain
    Driver("Tamin") = 5.0;
    Evaluate(180.0, true);
    EXPECT_EQ(Process("Pptr"), 3.0);
    EXPECT_EQ(Process("Ppts"), 0.0);
}

// Computes the melt again from the radiation terms. Air is at -5, or 268.15 K, and the snow
// surface is taken 2.5 degrees colder. The declination uses day 181, the day after the step,
// matching the day length taken from Process("Hd").
TEST_P(DiscreteStepTest, SnowmeltFromTheSurfaceEnergyBalance) {
    Driver("Tamax") = -2.0;
    Driver("Tamin") = -8.0;
    State("Ws") = 100.0;
    Evaluate(180.0, true);
    const double Hd = Process("Hd");
    const double lat = 42.5 * pi / 180.0;
    const double decl = 23.454 * pi / 180.0 * std::cos(2.0 * pi * (181.0 - 171.25) / 365.25);
    const double radPot =
        117.5 * (std::sin(pi * Hd / 24.0) * std::cos(lat) * std::cos(decl) / pi + std::sin(lat) * std::sin(decl) * Hd / 24.0);
    // The bracketed fraction is the share of sun, from measured over potential radiation; with no
    // sun the factor falls to 0.1, the value the polar night test uses.
    const double fCloud = 0.9 * (20.0 / radPot - 0.23) / 0.48 + 0.1;
    const double air4 = std::pow(268.15, 4.0), snow4 = std::pow(265.65, 4.0);
    const double lw = fCloud * 0.3 * (0.76 * air4 - snow4) + 0.7 * (air4 - snow4);
    const double melt = 2.99 * (std::exp(-1.05) * 20.0 * 0.4 + 4.9e-9 * lw);
    // The comparisons below hold for a melt that takes snow away, so the chosen inputs must give a
    // positive one.
    ASSERT_GT(melt, 0.0);
    EXPECT_NEAR(Process("Ms"), melt, 1e-12);
    EXPECT_NEAR(State("Ws"), 100.0 + 3.0 - melt, 1e-12);
    EXPECT_NEAR(State("Wr"), 200.0 + melt, 1e-12);
    EXPECT_EQ(State("DDa"), 800.0);  // below zero: no degree days
}

// With Hd 0 both terms of the potential radiation are 0, and measured radiation divided by it
// would be a division by zero. The share of sun has to be taken as 0 instead, while the radiation
// driver of 20 still enters the short-wave term.
TEST_P(DiscreteStepTest, PolarNightHasNoPotentialRadiationAndNoFault) {
    Param("Deltad") = 80.0;
    State("Jday") = 354.0;
    Driver("Tamax") = -2.0;
    Driver("Tamin") = -8.0;
    State("Ws") = 100.0;
    ASSERT_NO_THROW(Evaluate(354.0, true));
    EXPECT_EQ(Process("Hd"), 0.0);
    // fSun 0 without light: only the long-wave balance under a clouded sky remains.
    const double air4 = std::pow(268.15, 4.0), snow4 = std::pow(265.65, 4.0);
    const double radSnow = std::exp(-1.05) * 20.0 * 0.4 + 4.9e-9 * (0.1 * 0.3 * (0.76 * air4 - snow4) + 0.7 * (air4 - snow4));
    EXPECT_NEAR(Process("Ms"), 2.99 * radSnow, 1e-12);
}

// The first case is one day short of the start day, so neither sum grows despite warm air and
// soil. In the second Jstep reaches 60: air at exactly 0 adds nothing, while soil at 2 adds 2 to
// DDs, so the two sums are judged separately.
TEST_P(DiscreteStepTest, DegreeDaysWaitForTheirStartDayAndWarmth) {
    State("Jday") = 58.0;  // Jstep 59 below Jddstart 60
    Evaluate(58.0, true);
    EXPECT_EQ(State("DDa"), 800.0);
    EXPECT_EQ(State("DDs"), 700.0);
    EXPECT_EQ(State("Jday"), 59.0);

    SetUp();
    State("Jday") = 59.0;
    Driver("Tamax") = 5.0;  // Ta exactly 0
    Driver("Tamin") = -5.0;
    Driver("Ts") = 2.0;
    Evaluate(59.0, true);
    EXPECT_EQ(State("DDa"), 800.0);
    EXPECT_EQ(State("DDs"), 702.0);
}

// Two separate controls: a state's own flag keeps it out of the discrete update, and
// HoldStatesConstant is needed as well before its derivative becomes zero. Here the second is off,
// so Wr stays at 200 yet keeps a falling derivative.
TEST_P(DiscreteStepTest, HoldFlagAloneKeepsAStateThroughTheUpdate) {
    Hold("Wr") = true;
    Hold("Jday") = true;
    Hold("DnT") = true;
    Evaluate(180.0, true);
    EXPECT_EQ(State("Wr"), 200.0);
    EXPECT_EQ(State("Jday"), 180.0);
    EXPECT_EQ(State("DnT"), 0.5);
    EXPECT_DOUBLE_EQ(State("PptT"), 403.0);  // not held
    EXPECT_LT(Derivative("Wr"), 0.0);         // the switch is off: derivatives stay
    EXPECT_GT(Derivative("EtT"), 0.0);
}

TEST_P(DiscreteStepTest, HoldStatesConstantZeroesTheDerivativesOfHeldStates) {
    Hold("Wr") = true;
    Hold("Cf") = true;
    Hold("EtT") = true;
    model.RunOptions.HoldStatesConstant = true;
    Evaluate(180.0, true);
    EXPECT_EQ(State("Wr"), 200.0);
    EXPECT_EQ(Derivative("Wr"), 0.0);
    EXPECT_EQ(Derivative("Cf"), 0.0);
    EXPECT_EQ(Derivative("EtT"), 0.0);
    EXPECT_NE(Derivative("Cr"), 0.0);
    // Holding Wr and EtT stops their derivatives but not the flows: ET and Qg are still computed
    // and still feed QwT, which is not held.
    EXPECT_EQ(Derivative("QwT"), Process("ET") + Process("Qg"));
    EXPECT_NE(Derivative("QwT"), 0.0);
}

// The day written is Jstep + 1 rounded to a whole number, with halves going to the even one. Jday
// 240.5 gives 242.5 and so 242, while 241.5 gives 243.5 and so 244. Jday 228 gives 230, just
// reaching JlambdaStart.
TEST_P(DiscreteStepTest, SenescenceDayIsWrittenOnlyWhileItHolds999) {
    // Ta 8 at or below TacrF and TacrW (10), above TacrR (5); Jstep + 1 reaches JlambdaStart 230.
    struct Case {
        double Jday, written;
    };
    for (const Case& c : {Case{240.0, 242.0}, Case{240.5, 242.0}, Case{241.5, 244.0}, Case{228.0, 230.0}}) {
        SetUp();
        State("Jday") = c.Jday;
        State("Jdws") = 235.0;  // already begun
        Hold("Jdfs") = true;    // written whatever the hold flag
        Driver("Tamax") = 8.0;
        Driver("Tamin") = 8.0;
        Evaluate(c.Jday, true);
        EXPECT_EQ(State("Jdfs"), c.written) << c.Jday;
        // Jdws meets the same cold but no longer holds 999, so its earlier day survives; Jdrs
        // stays at 999 because 8 is warmer than its threshold of 5.
        EXPECT_EQ(State("Jdws"), 235.0);
        EXPECT_EQ(State("Jdrs"), 999.0);
        EXPECT_EQ(Process("FFall"), 0.0);  // this evaluation still saw 999
    }
    SetUp();
    State("Jday") = 227.0;  // Jstep + 1 = 229 before JlambdaStart
    Driver("Tamax") = 8.0;
    Driver("Tamin") = 8.0;
    Evaluate(227.0, true);
    EXPECT_EQ(State("Jdfs"), 999.0);
}

// Laieos takes the current leaf area under two conditions, DDa past DDfstop and senescence not
// begun. Each case here breaks one of them, and the rain day test covers the step where both hold.
TEST_P(DiscreteStepTest, EndOfSeasonLeafAreaOnlyBeforeSenescence) {
    State("Laieos") = 3.5;
    State("Jdfs") = 170.0;  // Jstep 181 is past the start of senescence
    Evaluate(180.0, true);
    EXPECT_EQ(State("Laieos"), 3.5);
    SetUp();
    State("Laieos") = 3.5;
    State("DDa") = 600.0;  // not past DDfstop
    Evaluate(180.0, true);
    EXPECT_EQ(State("Laieos"), 3.5);
}

// Qg of -0.1 comes from the -10 read at the start, although the state reads 0 afterwards. Moving
// the clamp ahead of the reading would change this result.
TEST_P(DiscreteStepTest, ClampWritesZeroButTheEvaluationUsesTheNegativeValue) {
    State("Wg") = -10.0;
    Evaluate();
    EXPECT_EQ(State("Wg"), 0.0);
    EXPECT_DOUBLE_EQ(Process("Qg"), -0.1);

    SetUp();
    Param("Tas") = 5.0;
    Driver("Tamax") = 3.0;
    Driver("Tamin") = 3.0;
    State("Ws") = -2.0;
    Evaluate(180.0, true);
    // The negative melt also flows into the soil: Wr goes from 200 to 198.
    EXPECT_EQ(Process("Ms"), -2.0);       // capped at the unclamped snowpack
    EXPECT_EQ(State("Ws"), 3.0);          // -2 + (3 - (-2))
    EXPECT_EQ(State("Wr"), 198.0);
    State("Ws") = -1.0;
    State("Laieos") = -1.0;  // entries beyond Ws are not clamped
    Evaluate();
    EXPECT_EQ(State("Ws"), 0.0);
    EXPECT_EQ(State("Laieos"), -1.0);
}

// These states move by the discrete update, so a derivative other than zero would let the
// integrator change them a second time. It must be zero in both kinds of evaluation. PsT, NepT and
// QnT work the other way: their derivative is the process they add up.
TEST_P(DiscreteStepTest, DerivativesOfBookkeepingStatesAreAlwaysZero) {
    const char* const zero[] = {"Ws", "Laieos", "Jday", "DDa", "DDs", "PptT", "PptIT", "DnT", "Jdfs", "Jdws", "Jdrs"};
    State("Ws") = 30.0;
    for (bool discrete : {false, true}) {
        Evaluate(180.0, discrete);
        for (const char* s : zero) EXPECT_EQ(Derivative(s), 0.0) << s << discrete;
        EXPECT_EQ(Derivative("PsT"), Process("Ps"));
        EXPECT_EQ(Derivative("NepT"), Process("NEP"));
        EXPECT_EQ(Derivative("QnT"), Process("Qn"));
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, DiscreteStepTest,
                         ::testing::Values(BuildVariant::Full, BuildVariant::WithoutPsTemperatureFactor), VariantName);

}  // namespace
}  // namespace fex::testing

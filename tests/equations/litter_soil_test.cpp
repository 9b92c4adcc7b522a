/*
 * Checks litter fall, soil decomposition and the carbon and nitrogen totals against formulas
 * worked out by hand from the realistic forest's values. Each test sets a few states, drivers or
 * parameters, evaluates, and compares the process values. Changed inputs stay in the model through
 * the later evaluations of the same test, so the order of the steps matters. The whole suite runs
 * once for each build variant, and the expected numbers are the same for both.
 */
#include <cmath>

#include "tests/equations/equation_fixture.h"

namespace fex::testing {

namespace {

using LitterSoilTest = BothBuildsTest;

// The season includes its first day and excludes the day on which its duration has passed. With
// start 200 and duration 30, Jday 199 gives step 200 and is in, Jday 228 gives 229 and is in, and
// Jday 229 gives 230 and is out.
TEST_P(LitterSoilTest, SenescenceSeasonRunsFromItsDayForItsDuration) {
    State("Jdfs") = 200.0;  // DsensF 30; Jstep = Jday + 1
    struct Case {
        double Jday, FFall;
    };
    for (const Case& c : {Case{198.0, 0.0}, Case{199.0, 1.0}, Case{228.0, 1.0}, Case{229.0, 0.0}}) {
        State("Jday") = c.Jday;
        Evaluate();
        EXPECT_EQ(Process("FFall"), c.FFall) << c.Jday;
        EXPECT_EQ(Process("WFall"), 0.0);  // Jdws still 999
    }
    // The loop ended on a day outside the season, so the day is put back before the fluxes are
    // checked.
    State("Jday") = 199.0;
    Evaluate();
    const double Cf = 300.0, Cfo = 50.0;
    // The bracket tends to 0 as the pool empties, which stops litter fall before the carbon runs
    // out. Here it is about 1 - 50 / 300 = 0.833, so the litter is about 0.833 * 0.1 * 300 = 25.
    const double litter = (1.0 - Cfo / std::pow(std::pow(Cf, 5.0) + std::pow(Cfo, 5.0), 0.2)) * 0.1 * Cf;
    EXPECT_NEAR(Process("lambdaCFs"), litter, 1e-13);
    // Half of the nitrogen in the fallen foliage goes to litter and the other half is moved back
    // into the plant as tauNlambda. About 25 * 12 / 300 = 1.0 splits into 0.5 and 0.5.
    EXPECT_NEAR(Process("lambdaNFs"), 0.5 * litter * 12.0 / 300.0, 1e-15);
    EXPECT_NEAR(Process("tauNlambda"), 0.5 * litter * 12.0 / 300.0, 1e-15);
}

TEST_P(LitterSoilTest, WoodLitterSharesTheTotalWoodRate) {
    State("Jdws") = 170.0;
    Evaluate();
    const double Cw = 13000.0, Cwo = 1000.0;
    // The rate comes from sapwood and heartwood together, 5000 + 8000, and is then applied to each
    // pool. Taking it from each pool's own carbon would give two different rates. Here it is about
    // (1 - 1 / 13) * 0.0001 = 0.0000923.
    const double rate = (1.0 - Cwo / std::pow(std::pow(Cw, 5.0) + std::pow(Cwo, 5.0), 0.2)) * 0.0001;
    EXPECT_NEAR(Process("lambdaCSW"), rate * 5000.0, 1e-13);
    EXPECT_NEAR(Process("lambdaCHW"), rate * 8000.0, 1e-13);
    EXPECT_NEAR(Process("lambdaNSW"), rate * 16.7, 1e-15);
    EXPECT_NEAR(Process("lambdaNHW"), rate * 26.7, 1e-15);
    EXPECT_NEAR(Process("lambdaCW"), rate * 13000.0, 1e-13);
}

TEST_P(LitterSoilTest, DroughtLitterBelowTheDroughtThreshold) {
    State("Wr") = 140.0;  // Aw 0.2 = Awd: the formula gives 0
    Evaluate();
    EXPECT_EQ(Process("lambdaCFD"), 0.0);
    State("Wr") = 120.0;  // Aw 0.1
    State("Jdrs") = 170.0;
    Evaluate();
    // Drought litter grows with the square of the shortfall below Awd: 0.1 squared is 0.01, so
    // foliage loses 0.01 * 0.05 * 300 = 0.15 and roots lose 0.3. Half of the foliar nitrogen is
    // kept by the plant, while the root nitrogen falls in full.
    const double d2 = (0.2 - 0.1) * (0.2 - 0.1);
    EXPECT_NEAR(Process("lambdaCFD"), d2 * 0.05 * 300.0, 1e-15);
    EXPECT_NEAR(Process("lambdaCRD"), d2 * 0.05 * 600.0, 1e-15);
    EXPECT_NEAR(Process("lambdaNFD"), 0.5 * d2 * 0.05 * 12.0, 1e-16);
    EXPECT_NEAR(Process("tauND"), 0.5 * d2 * 0.05 * 12.0, 1e-16);
    EXPECT_NEAR(Process("lambdaNRD"), d2 * 0.05 * 15.0, 1e-16);
    EXPECT_EQ(Process("lambdaCFs"), 0.0);  // foliage not in its season
    EXPECT_EQ(Process("lambdaCF"), Process("lambdaCFD"));
    // Root nitrogen litter follows the total root carbon litter, drought part included.
    EXPECT_NEAR(Process("lambdaNRs"), Process("lambdaCR") * 15.0 / 600.0, 1e-16);
    EXPECT_NEAR(Process("lambdaNR"), Process("lambdaNRs") + Process("lambdaNRD"), 1e-16);
}

TEST_P(LitterSoilTest, DriversOverrideTheLitterFluxes) {
    Driver("DlambdaCF") = 0.0;  // switches the foliar flux off; its N follows from the formula
    Driver("DlambdaCHW") = 2.0;
    Driver("DlambdaNHW") = 0.02;
    Driver("DlambdaCR") = 1.5;
    // Foliage is now in its season, so the zero flux below comes from the driver and not from the
    // calendar.
    State("Jdfs") = 170.0;
    Evaluate();
    EXPECT_EQ(Process("lambdaCFs"), 0.0);
    EXPECT_EQ(Process("lambdaNFs"), 0.0);
    EXPECT_EQ(Process("lambdaCHWs"), 2.0);
    EXPECT_EQ(Process("lambdaNHWs"), 0.02);
    // The root driver replaces the total root carbon litter. Root nitrogen, which has no driver
    // value here, follows it at the pool's ratio: 1.5 * 15 / 600 = 0.0375.
    EXPECT_EQ(Process("lambdaCR"), 1.5);
    EXPECT_DOUBLE_EQ(Process("lambdaNRs"), 1.5 * 15.0 / 600.0);

    State("Chw") = 0.0;  // an empty heartwood pool is tested before the driver
    Evaluate();
    EXPECT_EQ(Process("lambdaNHWs"), 0.0);
}

TEST_P(LitterSoilTest, LitterQualitySplitsCarbonInStreamOrder) {
    const double C[4] = {2.0, 0.0, 0.5, 1.0};
    const double N[4] = {0.04, 0.001, 0.001, 0.02};
    const char* carbon[4] = {"DlambdaCF", "DlambdaCSW", "DlambdaCHW", "DlambdaCR"};
    const char* nitrogen[4] = {"DlambdaNF", "DlambdaNSW", "DlambdaNHW", "DlambdaNR"};
    for (int k = 0; k < 4; ++k) {
        Driver(carbon[k]) = C[k];
        Driver(nitrogen[k]) = N[k];
    }
    Evaluate();
    double E = 0.0, S = 0.0;
    for (int k = 0; k < 4; ++k) {
        if (C[k] == 0.0) continue;  // a stream without carbon adds nothing
        E += (0.49 - 0.452 * std::exp(-95.0 * N[k] / C[k])) * C[k];
        S += (0.4 + 0.39 * std::exp(-155.0 * N[k] / C[k])) * C[k];
    }
    EXPECT_NEAR(Process("FClambdaE"), E, 1e-15);
    EXPECT_NEAR(Process("FClambdaS"), S, 1e-15);
    EXPECT_NEAR(Process("FClambdaI"), 3.5 - E - S, 1e-15);
    EXPECT_DOUBLE_EQ(Process("lambdaC"), 3.5);
    // Nitrogen is summed over all four streams, including the sapwood one that has no carbon: 0.04
    // + 0.001 + 0.001 + 0.02.
    EXPECT_DOUBLE_EQ(Process("FNlambdaA"), 0.062);
    EXPECT_DOUBLE_EQ(Process("tauNlambda"), 0.5 * 2.0 * 12.0 / 300.0);

    for (const char* c : carbon) Driver(c) = 0.0;
    for (const char* n : nitrogen) Driver(n) = 0.0;
    Evaluate();
    // With no litter at all the results must be plain zeros. A 0 / 0 ratio would give NaN, which
    // fails EXPECT_EQ.
    EXPECT_EQ(Process("FClambdaE"), 0.0);
    EXPECT_EQ(Process("FClambdaI"), 0.0);
}

TEST_P(LitterSoilTest, DecompositionMineralisationAndImmobilisation) {
    Evaluate();
    // Aw 0.5, Awxiopt 0.6, Jxib 1, sigmaXi 0.5; Q10 2 at Ts 15.
    const double fMoist = 1.0 - 0.01 / (1.0 - 0.05);
    const double rSm = std::pow(2.0, 1.5) * fMoist;
    EXPECT_NEAR(Process("rSm"), rSm, 1e-14);
    EXPECT_NEAR(Process("FCSE"), rSm * 0.001 * 500.0, 1e-14);
    EXPECT_NEAR(Process("FCEI"), rSm * 0.0005 * 1500.0, 1e-14);
    EXPECT_NEAR(Process("FCIE"), rSm * 0.0002 * 120.0 * 20.0, 1e-14);  // the Na limit is the smaller
    EXPECT_NEAR(Process("FCIH"), rSm * 0.0001 * 120.0 * 20.0, 1e-14);
    EXPECT_NEAR(Process("RE"), (Process("FCSE") + Process("FCEI") + Process("FCIE")) * 0.5, 1e-14);
    EXPECT_NEAR(Process("RH"), rSm * 0.00002 * 6000.0, 1e-14);
    EXPECT_NEAR(Process("MNH"), rSm * 0.00002 * 300.0, 1e-15);  // at the humus carbon rate
    EXPECT_NEAR(Process("FNAH"), Process("FCIH") / 20.0, 1e-16);
    const double aq = Process("Nnh4aq");
    // The 30 is the nitrogen that the microbes lack: Ci / qShopt - Na = 3000 / 20 - 120. At Na =
    // 150 it becomes 0, and immobilisation stops in the next part.
    EXPECT_NEAR(Process("INH4"), rSm * 0.01 * aq * 30.0 / (50.0 + aq), 1e-14);
    EXPECT_NEAR(Process("Fntri"), rSm * 0.0001 * aq, 1e-15);

    State("Na") = 150.0;  // Ci / qShopt no longer above Na
    Evaluate();
    EXPECT_EQ(Process("INH4"), 0.0);
    EXPECT_EQ(Process("INO3"), 0.0);
    EXPECT_NEAR(Process("FCIE"), rSm * 0.0002 * 3000.0, 1e-14);  // now the Ci limit

    State("Wr") = 100.0;  // Aw 0 far from the optimum of a narrow curve
    Param("Jxib") = 0.3;
    Evaluate();
    // The moisture factor is held at exactly 0 rather than going negative, which would reverse the
    // decomposition fluxes.
    EXPECT_EQ(Process("rSm"), 0.0);
    EXPECT_EQ(Process("FCSE"), 0.0);
    EXPECT_EQ(Process("Mn"), 0.0);
}

TEST_P(LitterSoilTest, TotalsAndBalances) {
    Evaluate();
    // Plant carbon includes the labile pool: 300 + 5000 + 8000 + 600 + 100. CTSa below leaves out
    // the 6000 of humus that CTS contains.
    EXPECT_DOUBLE_EQ(Process("CTP"), 14000.0);
    EXPECT_DOUBLE_EQ(Process("NTP"), 74.4);
    EXPECT_DOUBLE_EQ(Process("CTS"), 11000.0);
    EXPECT_DOUBLE_EQ(Process("CTSa"), 5000.0);
    EXPECT_DOUBLE_EQ(Process("NTS"), 420.0);
    EXPECT_DOUBLE_EQ(Process("qTP"), 14000.0 / 74.4);
    EXPECT_DOUBLE_EQ(Process("NTI"), 0.7);
    EXPECT_DOUBLE_EQ(Process("CTE"), 25000.0);
    EXPECT_DOUBLE_EQ(Process("NTE"), 74.4 + 420.0 + 0.7);
    EXPECT_DOUBLE_EQ(Process("qrs"), 2.0);
    EXPECT_DOUBLE_EQ(Process("Rp"), Process("RF") + Process("RW") + Process("RR") + Process("RUnfix"));
    EXPECT_DOUBLE_EQ(Process("NPP"), Process("Ps") - Process("Rp"));
    EXPECT_DOUBLE_EQ(Process("NEP"), Process("NPP") - Process("Rs"));
    EXPECT_DOUBLE_EQ(Process("Nmin"), Process("Mn") - Process("Inn"));
    for (const char* phenology : {"Pf", "Pw", "Pr"}) EXPECT_EQ(Process(phenology), 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, LitterSoilTest,
                         ::testing::Values(BuildVariant::Full, BuildVariant::WithoutPsTemperatureFactor), VariantName);

}  // namespace
}  // namespace fex::testing

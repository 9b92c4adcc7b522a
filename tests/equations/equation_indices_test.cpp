// The equations index the value arrays by fixed positions; these must be the positions
// that the symbol lookup finds after the model definitions, for every variable.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "equations/equation_indices.h"
#include "equations/model_definitions.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/support/simulation_test.h"

namespace fex {
namespace {

using Entry = std::pair<int, std::string>;

// Compares each pair of compiled position and symbol with what FindSymbolIndex returns for that
// symbol. The order of the entries plays no part, since each one carries its own index. ASSERT_EQ
// leaves only this helper, not the calling test, which is harmless because the call is the last
// thing each test does.
void ExpectLookupAgrees(const ModelData& model, TSymbolKind kind, const std::vector<Entry>& entries, int count) {
    // The size check comes first so that a variable added to the model but not to the list fails
    // here, instead of simply never being compared.
    ASSERT_EQ(static_cast<int>(entries.size()), count);
    for (const auto& [index, symbol] : entries) {
        EXPECT_EQ(FindSymbolIndex(model, kind, symbol), index) << symbol;
    }
}

using EquationIndicesTest = testing::SimulationTest;

// The state constants are one-based like the records: Cf must be 1 and Jdrs, the last of the 61
// states, must be 61.
TEST_F(EquationIndicesTest, StatePositionsAreThoseOfTheLookup) {
// One token gives both the constant and its text, so a pair cannot name two different variables:
// X(Wr) becomes Entry{ix::st::Wr, "Wr"}. A name without a constant in the namespace does not
// compile. The macro is undefined after the list because the next test defines X again for another
// namespace.
#define X(s) Entry{ix::st::s, #s}
    ExpectLookupAgrees(model, skState, {
    X(Cf), X(Csw), X(Chw), X(Cr), X(Nf), X(Nsw), X(Nhw), X(Nr), X(Cl), X(Nl), X(Cs), X(Ce), X(Ci),
    X(Ch), X(Na), X(Nh), X(Nnh4), X(Nno3), X(Wr), X(Wg), X(Ws), X(Laieos), X(Jday), X(DDa), X(DDs),
    X(qUnT), X(PptT), X(PptIT), X(EtT), X(QgT), X(QwT), X(DnT), X(PsT), X(NPPT), X(NPPFT), X(NPPWT),
    X(NPPRT), X(tauNT), X(RPT), X(RfT), X(RwT), X(RrT), X(lambdaCfT), X(lambdaCwT), X(lambdaCrT),
    X(lambdaNfT), X(lambdaNwT), X(lambdaNrT), X(lambdaCT), X(lambdaNT), X(RST), X(NepT), X(UNT),
    X(UnfixT), X(MnT), X(InnT), X(NminT), X(QnT), X(Jdfs), X(Jdws), X(Jdrs),
    }, model.ModelDef.NumStates);
#undef X
}

// Drivers have their own numbering from 1 to 20. For example DNH4 must be 7, the record whose
// symbol the definitions also place there.
TEST_F(EquationIndicesTest, DriverPositionsAreThoseOfTheLookup) {
#define X(s) Entry{ix::dv::s, #s}
    ExpectLookupAgrees(model, skDriver, {
    X(Ca), X(Tamax), X(Tamin), X(Ts), X(Ppt), X(II), X(DNH4), X(DNO3), X(DlambdaCF), X(DlambdaCSW),
    X(DlambdaCHW), X(DlambdaCR), X(DlambdaNF), X(DlambdaNSW), X(DlambdaNHW), X(DlambdaNR), X(DNnh4),
    X(DNno3), X(DDNH4), X(DUnfix),
    }, model.ModelDef.NumDrivers);
#undef X
}

// The parameters are numbered straight through all their owners, so one inserted early in the
// definitions moves the positions of those after it. The last one, aNtri, must be 112.
TEST_F(EquationIndicesTest, ParameterPositionsAreThoseOfTheLookup) {
#define X(s) Entry{ix::pa::s, #s}
    ExpectLookupAgrees(model, skParam, {
    X(Deltad), X(Tas), X(bIf), X(bIsw), X(Womega), X(Wf), X(PsiOmega), X(Psif), X(alphaT), X(gAW),
    X(rhot), X(alphas), X(gammat), X(alphaD), X(alphaQ), X(rhoS), X(z), X(Vsnh4max), X(etaNH4),
    X(Vsno3max), X(etaNO3), X(bcsw1), X(bcsw2), X(omegaS), X(mF), X(aNf), X(Clmid), X(epsilonPs),
    X(deltaCa), X(aDelta), X(bDelta), X(atauD), X(atau), X(TUmax), X(TUopt), X(gammaU), X(UNH4max),
    X(kNH4), X(thetaU), X(Nlmid), X(epsilonUn), X(UNO3max), X(kNO3), X(gUn), X(qUnfix), X(gNfix),
    X(kNfix), X(TRmax), X(TRopt), X(gammaR), X(rm), X(qFmin), X(awr), X(qWmin), X(qRmin), X(rg),
    X(sL), X(Jddstart), X(DDfstart), X(DDfstop), X(JlambdaStart), X(TacrF), X(DsensF), X(DDwstart),
    X(DDwstop), X(TacrW), X(DsensW), X(DDrstart), X(DDrstop), X(TacrR), X(DsensR), X(qLopt),
    X(thetaG), X(gf), X(bGf), X(epsilonF), X(gSW), X(bGsw), X(epsilonW), X(gHW), X(gr), X(bGr),
    X(epsilonR), X(alambdaFD), X(alambdaRD), X(Awd), X(alambdaF), X(sigmaLambdaF), X(Cfo),
    X(alambdaW), X(sigmaLambdaW), X(Cwo), X(alambdaR), X(sigmaLambdaR), X(Cro), X(Q10XI),
    X(sigmaXi), X(Awxiopt), X(Jxib), X(aSE), X(aEI), X(aIE), X(aIH), X(beta), X(aH), X(aA),
    X(qShopt), X(VINH4max), X(kINH4), X(VINO3max), X(kINO3), X(aNtri),
    }, model.ModelDef.NumParams);
#undef X
}

// Only the processes after the state derivatives are listed. The derivatives fill positions 1 to
// 61 and are found through their states, so the expected count is 208 - 61 = 147. The constants
// still count from the start of the whole process array: ET is the ninth name here and its
// position is 61 + 9 = 70.
TEST_F(EquationIndicesTest, ProcessPositionsAreThoseOfTheLookup) {
#define X(s) Entry{ix::pr::s, #s}
    ExpectLookupAgrees(model, skProcess, {
    X(Ta), X(Hd), X(Pptr), X(Ppts), X(PptI), X(Aw), X(PsiD), X(gcW), X(ET), X(Ms), X(DR), X(Qg),
    X(Nnh4aq), X(Nno3aq), X(Nnh4s), X(Nno3s), X(QNH4), X(QNO3), X(Cswreq), X(gcC), X(LAI), X(Ps),
    X(deltaPs), X(tauND), X(tauNlambda), X(HU), X(UNH4), X(UNO3), X(qUn), X(Unfix), X(RUnfix),
    X(HR), X(RFmet), X(RWmet), X(RRmet), X(RFgr), X(RWgr), X(RRgr), X(fL), X(RfmetL), X(RwmetL),
    X(RrmetL), X(RfmetS), X(RwmetS), X(RrmetS), X(tauNRf), X(tauNRsw), X(tauNRr), X(Pf), X(Pw),
    X(Pr), X(FGrow), X(WGrow), X(RGrow), X(Af), X(Ar), X(Gcf), X(Gcsw), X(Gchw), X(Gcr), X(Gnf),
    X(Gnsw), X(Gnhw), X(Gnr), X(lambdaCFD), X(lambdaCRD), X(lambdaNFD), X(lambdaNRD), X(FFall),
    X(WFall), X(RFall), X(lambdaCFs), X(lambdaCSWs), X(lambdaCHWs), X(lambdaCRs), X(lambdaNFs),
    X(lambdaNSWs), X(lambdaNHWs), X(lambdaNRs), X(lambdaCF), X(lambdaCSW), X(lambdaCHW),
    X(lambdaCR), X(lambdaNF), X(lambdaNSW), X(lambdaNHW), X(lambdaNR), X(lambdaCW), X(lambdaNW),
    X(FClambdaE), X(FClambdaS), X(FClambdaI), X(FNlambdaA), X(rSm), X(FCSE), X(FCEI), X(FCIE),
    X(FCIH), X(RE), X(RH), X(MNA), X(MNH), X(FNAH), X(INH4), X(INO3), X(Fntri), X(Cw), X(Nw), X(qF),
    X(qSW), X(qHW), X(qW), X(qR), X(qL), X(qSia), X(qSh), X(qrs), X(CTP), X(CTSa), X(CTS), X(NTP),
    X(NTS), X(qTP), X(qTS), X(NTI), X(CTE), X(NTE), X(RF), X(RW), X(RR), X(Rp), X(Rs), X(NPPf),
    X(NPPw), X(NPPr), X(NPP), X(NEP), X(lambdaC), X(lambdaN), X(Dn), X(tauN), X(Uni), X(Un), X(Mn),
    X(Inn), X(Nmin), X(Qn),
    }, model.ModelDef.NumProcesses - model.ModelDef.NumStates);
#undef X
}

}  // namespace
}  // namespace fex

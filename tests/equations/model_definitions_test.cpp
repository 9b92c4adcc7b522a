#include <gtest/gtest.h>

#include "desktop/desktop_model.h"
#include "equations/model_definitions.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/support/model_test.h"

namespace fex {
namespace {

using ModelDefinitionsTest = testing::ModelTest;

TEST_F(ModelDefinitionsTest, IdentityAndCounts) {
    EXPECT_EQ(ModelDef.ModelName, "TRQ FEX");
    EXPECT_EQ(ModelDef.ModelVersion, "6.4.4.5");
    EXPECT_EQ(ModelDef.TimeUnit, "days");
    EXPECT_EQ(ModelDef.NumStates, 61);
    EXPECT_EQ(ModelDef.NumProcesses, 208);
    EXPECT_EQ(ModelDef.NumDrivers, 20);
    EXPECT_EQ(ModelDef.NumParams, 112);
    int sum = 0;
    for (int p = 1; p <= ModelDef.NumProcesses; ++p) sum += ProcessVars[p].ParCount;
    EXPECT_EQ(sum, ModelDef.NumParams);
}

TEST_F(ModelDefinitionsTest, ExactTextsIncludingTrailingBlanksAndCutNames) {
    EXPECT_EQ(StateVars[1].Name, "C: foliar");
    EXPECT_EQ(StateVars[1].Units, "g C m-2 ground");
    EXPECT_EQ(StateVars[55].Name, "Cum. gross mineralizati");
    EXPECT_EQ(StateVars[61].Symbol, "Jdrs");
    EXPECT_EQ(DriverVars[10].Name, "Driver: Sapwood Litter ");
    EXPECT_EQ(DriverVars[14].Name, "Driver: Sapwood Litter ");
    EXPECT_EQ(DriverVars[11].Name, "Driver: Heartwood Litte");
    EXPECT_EQ(DriverVars[7].Symbol, "DNH4");
    EXPECT_EQ(ProcessVars[135].Name, "Litter: Sens Heartwood ");
    EXPECT_EQ(ProcessVars[202].Name, "N: Total translocation ");
    EXPECT_EQ(ProcessVars[81].Units, "gC m3air ml-1 m-2 day-1");
    EXPECT_EQ(ParamVars[112].Symbol, "aNtri");
    EXPECT_EQ(ParamVars[112].Units, "gN LH2O umol-1N m-2 day-1");
    EXPECT_EQ(ParamVars[1].Name, "latitude");
}

TEST_F(ModelDefinitionsTest, DerivativeEntriesAreDerivedFromTheStates) {
    EXPECT_EQ(ProcessVars[1].Name, "dC: foliardt");
    EXPECT_EQ(ProcessVars[1].Units, "g C m-2 groundt-1");
    EXPECT_EQ(ProcessVars[1].Symbol, "dCfdt");
    EXPECT_EQ(ProcessVars[19].Units, "mm H2Ot-1");
    EXPECT_EQ(ProcessVars[27].Units, "mm H2O yr-1t-1");
    EXPECT_EQ(ProcessVars[23].Units, "day numbert-1");
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        EXPECT_EQ(ProcessVars[i].Symbol, "d" + StateVars[i].Symbol + "dt");
        EXPECT_EQ(ProcessVars[i].ParCount, 0);
    }
}

TEST_F(ModelDefinitionsTest, ParamOffsetsFollowTheOwners) {
    EXPECT_EQ(ParamOffset(62), 0);
    EXPECT_EQ(ParamOffset(63), 0);
    EXPECT_EQ(ParamOffset(64), 1);
    EXPECT_EQ(ParamOffset(167), 111);
    EXPECT_EQ(ParamOffset(1), 0);
    // Each parameter sits in its owner's block.
    const int hd = FindSymbolIndex(skProcess, "Hd");
    EXPECT_EQ(ParamVars[ParamOffset(hd) + 1].Symbol, "Deltad");
    const int pf = FindSymbolIndex(skProcess, "Pf");
    EXPECT_EQ(ProcessVars[pf].ParCount, 6);
    EXPECT_EQ(ParamVars[ParamOffset(pf) + 1].Symbol, "Jddstart");
    EXPECT_EQ(ParamVars[ParamOffset(pf) + 6].Symbol, "DsensF");
    const int cfd = FindSymbolIndex(skProcess, "lambdaCFD");
    EXPECT_EQ(ParamVars[ParamOffset(cfd) + 2].Symbol, "alambdaRD");
}

TEST_F(ModelDefinitionsTest, DisplayGroupsAndUniqueSymbols) {
    EXPECT_EQ(ProcessVars[62].DisplayGroup, 4);
    EXPECT_EQ(ProcessVars[64].DisplayGroup, 3);
    EXPECT_EQ(ProcessVars[116].DisplayGroup, 1);
    EXPECT_EQ(ProcessVars[155].DisplayGroup, 2);
    EXPECT_EQ(ProcessVars[80].DisplayGroup, 0);
    EXPECT_EQ(ProcessVars[187].DisplayGroup, 4);
    for (int i = 1; i <= ModelDef.NumStates; ++i) EXPECT_EQ(FindSymbolIndex(skState, StateVars[i].Symbol), i);
    for (int i = 1; i <= ModelDef.NumDrivers; ++i) EXPECT_EQ(FindSymbolIndex(skDriver, DriverVars[i].Symbol), i);
    for (int i = 1; i <= ModelDef.NumParams; ++i) EXPECT_EQ(FindSymbolIndex(skParam, ParamVars[i].Symbol), i);
    for (int i = 62; i <= 208; ++i) EXPECT_EQ(FindSymbolIndex(skProcess, ProcessVars[i].Symbol), i);
    EXPECT_TRUE(StateVars[62].Name.empty());
    EXPECT_TRUE(ProcessVars[209].Symbol.empty());
}

}  // namespace
}  // namespace fex

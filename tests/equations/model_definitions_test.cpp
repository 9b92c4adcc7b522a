/*
 * Pins down the tables that the model definitions fill: counts, texts, derived derivative records,
 * parameter ownership and symbol lookup. The record arrays are used from index 1, and processes 1
 * to 61 are the state derivatives, in state order. Parameters lie in consecutive blocks, one for
 * each owning process, so ParCount and ParamOffset together locate them. A change in the order of
 * the definitions therefore shows up in several of these tests.
 */
#include <gtest/gtest.h>

#include "equations/model_definitions.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/support/simulation_test.h"

namespace fex {
namespace {

using ModelDefinitionsTest = testing::SimulationTest;

TEST_F(ModelDefinitionsTest, IdentityAndCounts) {
    EXPECT_EQ(model.ModelDef.ModelName, "TRQ FEX");
    EXPECT_EQ(model.ModelDef.ModelVersion, "6.4.4.5");
    EXPECT_EQ(model.ModelDef.TimeUnit, "days");
    EXPECT_EQ(model.ModelDef.NumStates, 61);
    EXPECT_EQ(model.ModelDef.NumProcesses, 208);
    EXPECT_EQ(model.ModelDef.NumDrivers, 20);
    EXPECT_EQ(model.ModelDef.NumParams, 112);
    int sum = 0;
    // The blocks must cover the parameter array exactly. A wrong ParCount would shift the offsets
    // of the processes after it.
    for (int p = 1; p <= model.ModelDef.NumProcesses; ++p) sum += model.ProcessVars[p].ParCount;
    EXPECT_EQ(sum, model.ModelDef.NumParams);
}

// Names are cut at 23 characters, so a blank in that place remains as a trailing blank. "Driver:
// Sapwood Litter " has exactly 23.
TEST_F(ModelDefinitionsTest, ExactTextsIncludingTrailingBlanksAndCutNames) {
    EXPECT_EQ(model.StateVars[1].Name, "C: foliar");
    EXPECT_EQ(model.StateVars[1].Units, "g C m-2 ground");
    EXPECT_EQ(model.StateVars[55].Name, "Cum. gross mineralizati");
    EXPECT_EQ(model.StateVars[61].Symbol, "Jdrs");
    EXPECT_EQ(model.DriverVars[10].Name, "Driver: Sapwood Litter ");
    // Drivers 10 and 14 share this name after the cut. Only their symbols tell the carbon flux
    // from the nitrogen flux, which is why lookups go by symbol.
    EXPECT_EQ(model.DriverVars[14].Name, "Driver: Sapwood Litter ");
    EXPECT_EQ(model.DriverVars[11].Name, "Driver: Heartwood Litte");
    EXPECT_EQ(model.DriverVars[7].Symbol, "DNH4");
    EXPECT_EQ(model.ProcessVars[135].Name, "Litter: Sens Heartwood ");
    EXPECT_EQ(model.ProcessVars[202].Name, "N: Total translocation ");
    EXPECT_EQ(model.ProcessVars[81].Units, "gC m3air ml-1 m-2 day-1");
    EXPECT_EQ(model.ParamVars[112].Symbol, "aNtri");
    EXPECT_EQ(model.ParamVars[112].Units, "gN LH2O umol-1N m-2 day-1");
    EXPECT_EQ(model.ParamVars[1].Name, "latitude");
}

// Derivative i takes its texts from state i: the name is wrapped in d(...)/dt, the units gain "
// day-1" and the symbol becomes d...dt. A unit that already holds a time keeps it, as in "mm H2O
// yr-1 day-1". Derivatives own no parameters.
TEST_F(ModelDefinitionsTest, DerivativeEntriesAreDerivedFromTheStates) {
    const struct {
        int process;
        const char* name;
        const char* units;
    } cases[] = {{1, "d(C: foliar)/dt", "g C m-2 ground day-1"},
                 {19, "d(H2O: Root-zone)/dt", "mm H2O day-1"},
                 {23, "d(Julian day)/dt", "day number day-1"},
                 {27, "d(Cum. Precipitation)/dt", "mm H2O yr-1 day-1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(model.ProcessVars[c.process].Name, c.name);
        EXPECT_EQ(model.ProcessVars[c.process].Units, c.units);
    }
    EXPECT_EQ(model.ProcessVars[1].Symbol, "dCfdt");
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) {
        EXPECT_EQ(model.ProcessVars[i].Symbol, "d" + model.StateVars[i].Symbol + "dt");
        EXPECT_EQ(model.ProcessVars[i].ParCount, 0);
    }
}

// The offset is the number of parameters owned by the processes before the given one, so a block
// starts at offset + 1. Process 62 owns none, which leaves 63 at offset 0. Process 63 owns Deltad,
// which puts 64 at offset 1.
TEST_F(ModelDefinitionsTest, ParamOffsetsFollowTheOwners) {
    EXPECT_EQ(ParamOffset(model, 62), 0);
    EXPECT_EQ(ParamOffset(model, 63), 0);
    EXPECT_EQ(ParamOffset(model, 64), 1);
    EXPECT_EQ(ParamOffset(model, 167), 111);
    EXPECT_EQ(ParamOffset(model, 1), 0);
    // Each parameter sits in its owner's block.
    const int hd = FindSymbolIndex(model, skProcess, "Hd");
    EXPECT_EQ(model.ParamVars[ParamOffset(model, hd) + 1].Symbol, "Deltad");
    const int pf = FindSymbolIndex(model, skProcess, "Pf");
    EXPECT_EQ(model.ProcessVars[pf].ParCount, 6);
    EXPECT_EQ(model.ParamVars[ParamOffset(model, pf) + 1].Symbol, "Jddstart");
    EXPECT_EQ(model.ParamVars[ParamOffset(model, pf) + 6].Symbol, "DsensF");
    const int cfd = FindSymbolIndex(model, skProcess, "lambdaCFD");
    // The root coefficient belongs to the block of lambdaCFD, not to that of lambdaCRD.
    EXPECT_EQ(model.ParamVars[ParamOffset(model, cfd) + 2].Symbol, "alambdaRD");
}

TEST_F(ModelDefinitionsTest, DisplayGroupsAndUniqueSymbols) {
    EXPECT_EQ(model.ProcessVars[62].DisplayGroup, 4);
    EXPECT_EQ(model.ProcessVars[64].DisplayGroup, 3);
    EXPECT_EQ(model.ProcessVars[116].DisplayGroup, 1);
    EXPECT_EQ(model.ProcessVars[155].DisplayGroup, 2);
    EXPECT_EQ(model.ProcessVars[80].DisplayGroup, 0);
    EXPECT_EQ(model.ProcessVars[187].DisplayGroup, 4);
    // Going from index to symbol and back must return the same index. A symbol used twice within a
    // kind would fail for one of its positions.
    for (int i = 1; i <= model.ModelDef.NumStates; ++i)
        EXPECT_EQ(FindSymbolIndex(model, skState, model.StateVars[i].Symbol), i);
    for (int i = 1; i <= model.ModelDef.NumDrivers; ++i)
        EXPECT_EQ(FindSymbolIndex(model, skDriver, model.DriverVars[i].Symbol), i);
    for (int i = 1; i <= model.ModelDef.NumParams; ++i)
        EXPECT_EQ(FindSymbolIndex(model, skParam, model.ParamVars[i].Symbol), i);
    for (int i = 62; i <= 208; ++i) EXPECT_EQ(FindSymbolIndex(model, skProcess, model.ProcessVars[i].Symbol), i);
    // The slots just past the last state and the last process must stay empty, which shows that
    // the definitions wrote nothing beyond their counts.
    EXPECT_TRUE(model.StateVars[62].Name.empty());
    EXPECT_TRUE(model.ProcessVars[209].Symbol.empty());
}

}  // namespace
}  // namespace fex

#include <gtest/gtest.h>

#include "desktop/desktop_model.h"
#include "model/calculate.h"
#include "model/stypes.h"

namespace fex {
namespace {

class SymbolLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModelData();
        ModelDef.NumStates = 3;
        ModelDef.NumDrivers = 2;
        ModelDef.NumParams = 2;
        ModelDef.NumProcesses = 5;
        StateVars[1].Symbol = "Cf";
        StateVars[2].Symbol = "Dup";
        StateVars[3].Symbol = "Dup";
        StateVars[4].Symbol = "Beyond";
        DriverVars[1].Symbol = "Ca";
        DriverVars[2].Symbol = "DNH4";
        ParamVars[1].Symbol = "mF";
        ParamVars[2].Symbol = "rg";
        for (int i = 1; i <= 3; ++i) ProcessVars[i].Symbol = "d" + StateVars[i].Symbol + "dt";
        ProcessVars[4].Symbol = "Ta";
        ProcessVars[5].Symbol = "Hd";
    }
    void TearDown() override { ResetModelData(); }
};

TEST_F(SymbolLookup, FindsFirstAndLastEntriesOfEachKind) {
    EXPECT_EQ(FindSymbolIndex(skState, "Cf"), 1);
    EXPECT_EQ(FindSymbolIndex(skDriver, "Ca"), 1);
    EXPECT_EQ(FindSymbolIndex(skDriver, "DNH4"), 2);
    EXPECT_EQ(FindSymbolIndex(skParam, "rg"), 2);
    EXPECT_EQ(FindSymbolIndex(skProcess, "Ta"), 4);
    EXPECT_EQ(FindSymbolIndex(skProcess, "Hd"), 5);
}

TEST_F(SymbolLookup, LastOfDuplicatesWins) { EXPECT_EQ(FindSymbolIndex(skState, "Dup"), 3); }

TEST_F(SymbolLookup, MissesRaiseTheExactMessage) {
    struct Case {
        TSymbolKind kind;
        const char* symbol;
    };
    const Case misses[] = {
        {skState, "cf"},                        // case matters
        {skState, "Beyond"},                    // beyond the count in use
        {skProcess, "dCfdt"},                   // derivatives are not processes
        {skState, ""},                          // empty symbol
        {skState, " Cf"},                       // no trimming
        {static_cast<TSymbolKind>(7), "Cf"},    // unknown kind searches nothing
    };
    for (const auto& c : misses) {
        try {
            FindSymbolIndex(c.kind, c.symbol);
            ADD_FAILURE() << "found " << c.symbol;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), std::string("Could not find symbol, ") + c.symbol + " in array.");
        }
    }
}

}  // namespace
}  // namespace fex

/*
 * Pins down how FindSymbolIndex turns a kind and a symbol into an index counted from 1. The
 * fixture fills a new ModelData for each test, and the tests look up symbols that are found,
 * repeated or missing.
 */
#include <gtest/gtest.h>

#include "model/calculate.h"
#include "model/stypes.h"

namespace fex {
namespace {

class SymbolLookup : public ::testing::Test {
protected:
    void SetUp() override {
        model.ModelDef.NumStates = 3;
        model.ModelDef.NumDrivers = 2;
        model.ModelDef.NumParams = 2;
        model.ModelDef.NumProcesses = 5;
        model.StateVars[1].Symbol = "Cf";
        model.StateVars[2].Symbol = "Dup";
        model.StateVars[3].Symbol = "Dup";
        // Index 4 lies past NumStates = 3: the symbol is stored, but a search must stop before it.
        model.StateVars[4].Symbol = "Beyond";
        model.DriverVars[1].Symbol = "Ca";
        model.DriverVars[2].Symbol = "DNH4";
        model.ParamVars[1].Symbol = "mF";
        model.ParamVars[2].Symbol = "rg";
        // Processes 1 to 3 become dCfdt, dDupdt and dDupdt, the derivatives of the three states,
        // so the first process that can be found is number 4.
        for (int i = 1; i <= 3; ++i) model.ProcessVars[i].Symbol = "d" + model.StateVars[i].Symbol + "dt";
        model.ProcessVars[4].Symbol = "Ta";
        model.ProcessVars[5].Symbol = "Hd";
    }

    ModelData model;
};

TEST_F(SymbolLookup, FindsFirstAndLastEntriesOfEachKind) {
    EXPECT_EQ(FindSymbolIndex(model, skState, "Cf"), 1);
    EXPECT_EQ(FindSymbolIndex(model, skDriver, "Ca"), 1);
    EXPECT_EQ(FindSymbolIndex(model, skDriver, "DNH4"), 2);
    EXPECT_EQ(FindSymbolIndex(model, skParam, "rg"), 2);
    EXPECT_EQ(FindSymbolIndex(model, skProcess, "Ta"), 4);
    EXPECT_EQ(FindSymbolIndex(model, skProcess, "Hd"), 5);
}

// States 2 and 3 share the symbol; a search that stopped at its first match would return 2.
TEST_F(SymbolLookup, LastOfDuplicatesWins) { EXPECT_EQ(FindSymbolIndex(model, skState, "Dup"), 3); }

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
            FindSymbolIndex(model, c.kind, c.symbol);
            ADD_FAILURE() << "found " << c.symbol;
        } catch (const Exception& e) {
            // The message quotes the symbol as it was passed, so " Cf" leaves two spaces after the
            // comma.
            EXPECT_EQ(e.Message(), std::string("Could not find symbol, ") + c.symbol + " in array.");
        }
    }
}

}  // namespace
}  // namespace fex

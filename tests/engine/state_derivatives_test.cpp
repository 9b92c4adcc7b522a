#include "desktop/desktop_model.h"
#include "engine/state_derivatives.h"

#include <gtest/gtest.h>

#include "equations/process_equations.h"
#include "model/stypes.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {
namespace {

class StateDerivativesTest : public RunTest {
protected:
    static StateVector CurrentStates() {
        StateVector y{};
        for (int i = 1; i <= ModelDef.NumStates; ++i) y[i] = StateVars[i].Value;
        return y;
    }
};

TEST_F(StateDerivativesTest, MatchesTheEquationsOnTheRecordsWithoutTouchingTheGlobals) {
    struct Case {
        const char* name;
        bool holdSwitch;
        double depositionSwitch;
    };
    for (const Case c : {Case{"plain", false, -1.0}, Case{"held states", true, -1.0},
                         Case{"deposition function", false, 0.0}}) {
        SCOPED_TRACE(c.name);
        LoadRealisticForest();
        RunOptions.HoldStatesConstant = c.holdSwitch;
        StateVars[StateIndex("Cf")].HoldConstant = true;
        DriverVars[DriverIndex("DDNH4")].Value = c.depositionSwitch;
        StateVector y = CurrentStates();
        y[StateIndex("Cs")] = -3.0;  // clamped in the evaluation's array, never in the caller's
        const TStateArray statesBefore = StateVars;
        const TProcessArray processesBefore = ProcessVars;

        TDriverArray drivers = DriverVars;
        StateVector dydx{};
        StateDerivatives(drivers, ParamVars, y, 200.0, 150.0, dydx);

        TDriverArray expectedDrivers = DriverVars;
        TStateArray states = StateVars;
        for (int i = 1; i <= ModelDef.NumStates; ++i) states[i].Value = y[i];
        TProcessArray processes = ProcessVars;
        ProcessEquations(expectedDrivers, ParamVars, states, 200.0, 150.0, processes, false);

        for (int i = 1; i <= ModelDef.NumStates; ++i) EXPECT_EQ(dydx[i], processes[i].Value) << StateVars[i].Symbol;
        for (int i = 1; i <= ModelDef.NumDrivers; ++i) {
            EXPECT_EQ(drivers[i].Value, expectedDrivers[i].Value) << DriverVars[i].Symbol;
        }
        EXPECT_EQ(y[StateIndex("Cs")], -3.0);
        for (int i = 1; i <= ModelDef.NumStates; ++i) EXPECT_EQ(StateVars[i].Value, statesBefore[i].Value);
        for (int i = 1; i <= ModelDef.NumProcesses; ++i) EXPECT_EQ(ProcessVars[i].Value, processesBefore[i].Value);
        if (c.depositionSwitch != -1.0) {
            EXPECT_NE(drivers[DriverIndex("DNH4")].Value, DriverVars[DriverIndex("DNH4")].Value)
                << "the computed deposition lands in the drivers passed";
        }
    }
}

}  // namespace
}  // namespace fex::testing

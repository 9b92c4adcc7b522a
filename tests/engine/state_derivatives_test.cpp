/*
 * Holds StateDerivatives, which takes the states as a bare array, against ProcessEquations run on
 * copies of the model's records. Both get the same drivers, parameters, states and times, and the
 * derivatives must agree exactly, not just closely. The test also fixes what a call may change:
 * the drivers passed in may be written, while the caller's state array and the model's own states
 * and processes stay as they were.
 */
#include "engine/state_derivatives.h"

#include <gtest/gtest.h>

#include "equations/process_equations.h"
#include "model/stypes.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {
namespace {

class StateDerivativesTest : public RunTest {
protected:
    // Entries count from 1 as in the model's records; entry 0 stays zero from the initializer.
    StateVector CurrentStates() const {
        StateVector y{};
        for (int i = 1; i <= model.ModelDef.NumStates; ++i) y[i] = model.StateVars[i].Value;
        return y;
    }
};

TEST_F(StateDerivativesTest, MatchesTheEquationsOnTheRecordsWithoutTouchingThem) {
    struct Case {
        const char* name;
        bool holdSwitch;
        double depositionSwitch;
    };
    // Cf carries its hold flag in all three cases, but the flag should act on derivatives just
    // where holdSwitch is on. A deposition switch of -1 keeps the given driver, 0 has the
    // equations compute it.
    for (const Case c : {Case{"plain", false, -1.0}, Case{"held states", true, -1.0},
                         Case{"deposition function", false, 0.0}}) {
        SCOPED_TRACE(c.name);
        LoadRealisticForest(model);
        model.RunOptions.HoldStatesConstant = c.holdSwitch;
        model.StateVars[StateIndex("Cf")].HoldConstant = true;
        model.DriverVars[DriverIndex("DDNH4")].Value = c.depositionSwitch;
        StateVector y = CurrentStates();
        y[StateIndex("Cs")] = -3.0;  // clamped in the evaluation's array, never in the caller's
        const TStateArray statesBefore = model.StateVars;
        const TProcessArray processesBefore = model.ProcessVars;

        TDriverArray drivers = model.DriverVars;
        StateVector dydx{};
        StateDerivatives(model, sim.variant, drivers, model.ParamVars, y, 200.0, 150.0, dydx);

        // ProcessEquations writes to its arrays, clamped states and computed deposition among
        // them, so it gets copies; handing it the model's records would spoil the comparisons with
        // the values saved before.
        TDriverArray expectedDrivers = model.DriverVars;
        TStateArray states = model.StateVars;
        for (int i = 1; i <= model.ModelDef.NumStates; ++i) states[i].Value = y[i];
        TProcessArray processes = model.ProcessVars;
        ProcessEquations(expectedDrivers, model.ParamVars, states, 200.0, 150.0, processes, false,
                         SettingsOf(model.RunOptions), sim.variant);

        // The first NumStates process entries are the states' derivatives, in the order of the
        // states.
        for (int i = 1; i <= model.ModelDef.NumStates; ++i)
            EXPECT_EQ(dydx[i], processes[i].Value) << model.StateVars[i].Symbol;
        for (int i = 1; i <= model.ModelDef.NumDrivers; ++i) {
            EXPECT_EQ(drivers[i].Value, expectedDrivers[i].Value) << model.DriverVars[i].Symbol;
        }
        EXPECT_EQ(y[StateIndex("Cs")], -3.0);
        for (int i = 1; i <= model.ModelDef.NumStates; ++i) EXPECT_EQ(model.StateVars[i].Value, statesBefore[i].Value);
        for (int i = 1; i <= model.ModelDef.NumProcesses; ++i)
            EXPECT_EQ(model.ProcessVars[i].Value, processesBefore[i].Value);
        // Without this the driver comparison above could pass with neither side having computed a
        // deposition.
        if (c.depositionSwitch != -1.0) {
            EXPECT_NE(drivers[DriverIndex("DNH4")].Value, model.DriverVars[DriverIndex("DNH4")].Value)
                << "the computed deposition lands in the drivers passed";
        }
    }
}

}  // namespace
}  // namespace fex::testing

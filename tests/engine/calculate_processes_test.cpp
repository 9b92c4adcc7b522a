/*
 * Runs CalculateProcesses on the fixture's model and checks that it fills the driver and process
 * variables for the steady state time without touching the states, and that a driver file it
 * cannot find gives both a notifier message and an exception.
 */
#include "engine/calculate_processes.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/calculate.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {
namespace {

class CalculateProcessesTest : public RunTest {
protected:
    double Process(const char* symbol) { return model.ProcessVars[FindSymbolIndex(model, skProcess, symbol)].Value; }
};

TEST_F(CalculateProcessesTest, EvaluatesAtTheSteadyStateTimeAndLeavesTheStatesAlone) {
    // Tamax is 10 plus the day, so only the row of day 4 holds 14 and the check below tells which
    // row was used.
    WriteDrivers(10, [](int day) { return 10.0 + day; });
    model.SteadyStateTime = 4;
    model.StateVars[StateIndex("Cs")].Value = -5;  // the equations would clamp this pool in their array
    // Both flags are switched on so that a call that cleared them would show in the comparison
    // with the copy.
    model.StateVars[StateIndex("Jday")].Reset = true;
    model.StateVars[StateIndex("Cf")].HoldConstant = true;
    const TStateArray before = model.StateVars;

    CalculateProcesses(sim);
    EXPECT_EQ(model.DriverVars[DriverIndex("Tamax")].Value, 14);
    const double ta = Process("Ta");
    EXPECT_EQ(ta, (14 + model.DriverVars[DriverIndex("Tamin")].Value) / 2);
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) {
        EXPECT_EQ(model.StateVars[i].Value, before[i].Value) << model.StateVars[i].Symbol;
        EXPECT_EQ(model.StateVars[i].Reset, before[i].Reset) << model.StateVars[i].Symbol;
        EXPECT_EQ(model.StateVars[i].HoldConstant, before[i].HoldConstant) << model.StateVars[i].Symbol;
    }

    // A second call reads the file again from its first row.
    model.DriverVars[DriverIndex("Tamax")].Value = 0;
    // Zeroing both results makes the second call compute them afresh; values left from the first
    // would pass unnoticed.
    model.ProcessVars[FindSymbolIndex(model, skProcess, "Ta")].Value = 0;
    CalculateProcesses(sim);
    EXPECT_EQ(model.DriverVars[DriverIndex("Tamax")].Value, 14);
    EXPECT_EQ(Process("Ta"), ta);
}

TEST_F(CalculateProcessesTest, MissingDriverFileReachesTheCaller) {
    model.DriverFileName = folder.File("none.drr");
    EXPECT_THROW(CalculateProcesses(sim), EInOutError);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{"Cannot read driver file. File does not exist."}));
}

}  // namespace
}  // namespace fex::testing

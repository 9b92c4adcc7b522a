#include "desktop/desktop_model.h"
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
    static double Process(const char* symbol) { return ProcessVars[FindSymbolIndex(skProcess, symbol)].Value; }
};

TEST_F(CalculateProcessesTest, EvaluatesAtTheSteadyStateTimeAndLeavesTheStatesAlone) {
    WriteDrivers(10, [](int day) { return 10.0 + day; });
    SteadyStateTime = 4;
    StateVars[StateIndex("Cs")].Value = -5;  // the equations would clamp this pool in their array
    StateVars[StateIndex("Jday")].Reset = true;
    StateVars[StateIndex("Cf")].HoldConstant = true;
    const TStateArray before = StateVars;

    CalculateProcesses();
    EXPECT_EQ(DriverVars[DriverIndex("Tamax")].Value, 14);
    const double ta = Process("Ta");
    EXPECT_EQ(ta, (14 + DriverVars[DriverIndex("Tamin")].Value) / 2);
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        EXPECT_EQ(StateVars[i].Value, before[i].Value) << StateVars[i].Symbol;
        EXPECT_EQ(StateVars[i].Reset, before[i].Reset) << StateVars[i].Symbol;
        EXPECT_EQ(StateVars[i].HoldConstant, before[i].HoldConstant) << StateVars[i].Symbol;
    }

    // A second call reads the file again from its first row.
    DriverVars[DriverIndex("Tamax")].Value = 0;
    ProcessVars[FindSymbolIndex(skProcess, "Ta")].Value = 0;
    CalculateProcesses();
    EXPECT_EQ(DriverVars[DriverIndex("Tamax")].Value, 14);
    EXPECT_EQ(Process("Ta"), ta);
}

TEST_F(CalculateProcessesTest, MissingDriverFileReachesTheCaller) {
    DriverFileName = folder.File("none.drr");
    EXPECT_THROW(CalculateProcesses(), EInOutError);
    EXPECT_EQ(notifier.messages, (std::vector<std::string>{"Cannot read driver file. File does not exist."}));
}

}  // namespace
}  // namespace fex::testing

#include "engine/run_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run_option_checks.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/engine/run_option_fixture.h"

namespace fex {
namespace {

using Warnings = std::vector<std::string>;
using RunSettingsTest = testing::RunOptionChecks;
using namespace testing::step_messages;

TEST_F(RunSettingsTest, SpecialRunOptionsSwitchOffTheNormalRun) {
    const Warnings none = ApplyRunSettings(sim, {.start = 3, .stop = 40, .resetStates = 10, .checkTime = 5});
    EXPECT_EQ(none, Warnings{});
    const TRunOptions& o = model.RunOptions;
    EXPECT_EQ(model.StartTime, 3);
    EXPECT_EQ(model.StopTime, 40);
    EXPECT_FALSE(o.NormalRun);
    EXPECT_TRUE(o.ResetStates);
    EXPECT_EQ(o.ResetStatesEvery, 10);
    EXPECT_TRUE(o.RunToSteadyState) << "a check time alone runs to steady state";
    EXPECT_EQ(o.SSCheckTime, 5);
    EXPECT_FALSE(o.RepeatDrivers);

    model.RunOptions = model.DefaultRunOptions;
    EXPECT_EQ(ApplyRunSettings(sim, {.timeStep = 0.5, .endOnly = true}), Warnings{});
    EXPECT_TRUE(model.RunOptions.NormalRun) << "steps and the end-only output are no special run";
    EXPECT_TRUE(model.RunOptions.OutputEndOnly);
}

// The time step first, so that the later steps are judged against it; a refused value
// leaves its option alone.
TEST_F(RunSettingsTest, StepsAreCheckedInOrderWithTheWarningsOfTheirBoxes) {
    const Warnings warnings = ApplyRunSettings(
        sim, {.timeStep = 2, .discreteStep = -1, .outputStep = 0.5, .outputOffset = 99999, .errorMult = 0});
    EXPECT_EQ(warnings, (Warnings{OutLess, MsgDiscreteStepNotPositive, std::string(MsgInvalidOutputStep) + OutLess,
                                  "Invalid output offset. Output offset is greater than simulation length. Output "
                                  "offset reset to simulation time step. ",
                                  MsgErrorMultNotPositive}));
    const TRunOptions& o = model.RunOptions;
    EXPECT_EQ(o.TimeStep, 2);
    EXPECT_EQ(o.DiscreteStep, 1);
    EXPECT_EQ(o.OutputStep, 2);
    EXPECT_EQ(o.OutputOffset, 2);
    EXPECT_EQ(o.ErrorMult, 1);
}

// A study file may hold whole numbers the model's int cannot: they are refused as their
// boxes refuse a text that is no whole number.
TEST_F(RunSettingsTest, OffsetAndMultiplierBeyondTheModelsWholeNumbersAreRefused) {
    model.RunOptions.TimeStep = 0.5;
    EXPECT_EQ(ApplyRunSettings(sim, {.outputOffset = 3000000000}),
              Warnings{"Invalid output offset. '3000000000' is not a valid integer valueOutput offset reset to "
                       "simulation time step. "});
    EXPECT_EQ(model.RunOptions.OutputOffset, 0.5);
    try {
        ApplyRunSettings(sim, {.errorMult = 3000000000});
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'3000000000' is not a valid integer value");
    }
    EXPECT_EQ(model.RunOptions.ErrorMult, 1);
}

// What the window hands a study comes back from a started model it is applied to.
TEST_F(RunSettingsTest, SettingsOfASimulationGiveItsOptionsToAStartedOne) {
    const RunSettings cases[] = {
        {.start = 1, .stop = 2},
        {.start = 5, .stop = 3650, .timeStep = 0.5, .discreteStep = 1.5, .outputStep = 7, .outputOffset = 30,
         .errorMult = 4, .endOnly = true},
        {.start = 1, .stop = 730, .repeatDrivers = 365, .resetStates = 365, .steadyState = 0.5, .checkTime = 30,
         .holdStates = true},
    };
    for (const RunSettings& settings : cases) {
        SimulationTest::SetUp();
        EXPECT_EQ(ApplyRunSettings(sim, settings), Warnings{});
        EXPECT_EQ(RunSettingsOf(sim), settings);
    }
    // The special run's options count only when the special run is chosen.
    model.RunOptions.NormalRun = true;
    EXPECT_EQ(RunSettingsOf(sim), (RunSettings{.start = 1, .stop = 730}));
}

}  // namespace
}  // namespace fex

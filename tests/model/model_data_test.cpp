/*
 * Checks that ResetModelData puts the shared model data into their start-up state, first directly
 * and then after a test has changed some of them.
 */
#include <gtest/gtest.h>

#include "app/desktop_model/desktop_model.h"
#include "model/stypes.h"

namespace fex {
namespace {

TEST(ModelData, StartUpStateAndReset) {
    ResetModelData();
    EXPECT_EQ(StartTime, 1.0);
    EXPECT_EQ(StopTime, 2.0);
    EXPECT_EQ(PresentTime, 0.0);
    EXPECT_FALSE(ParamsChanged);
    EXPECT_EQ(RunOptions.TimeStep, 1.0);
    EXPECT_EQ(RunOptions.DiscreteStep, 1.0);
    EXPECT_EQ(RunOptions.OutputStep, 1.0);
    EXPECT_EQ(RunOptions.StepCounter, 1);
    EXPECT_EQ(RunOptions.ErrorMult, 1);
    EXPECT_TRUE(RunOptions.NormalRun);

    // These values all differ from the start-up ones, so the checks after the second reset fail if
    // it skips one of them.
    StateVars[3].Value = 5;
    StateVars[3].Name = "x";
    RunOptions.TimeStep = 0.5;
    ParamsChanged = true;
    ResetModelData();
    EXPECT_EQ(StateVars[3].Value, 0.0);
    EXPECT_EQ(StateVars[3].Name, "");
    EXPECT_EQ(RunOptions.TimeStep, 1.0);
    EXPECT_FALSE(ParamsChanged);
    // The names refer to the one instance.
    EXPECT_EQ(&StateVars, &Model.StateVars);
}

}  // namespace
}  // namespace fex

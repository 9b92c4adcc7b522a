// The options dialog's number boxes: their texts read and applied with the engine's checks.
#include "ui/options_dialog_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/run_option_checks.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/engine/run_option_fixture.h"

namespace fex::ui {
namespace {

using OptionsDialogBoxes = testing::RunOptionChecks;
using namespace testing::step_messages;

// Numbers out of range are corrected and reported: a step below the time step becomes the time
// step, here 0.5 to 1.
TEST_F(OptionsDialogBoxes, OutputStepBoxCorrectsAndWarns) {
    model.RunOptions.TimeStep = 1;
    EXPECT_EQ(ApplyOutputStepText(model, "0.5"), std::string("Invalid output time step. ") + OutLess);
    EXPECT_EQ(model.RunOptions.OutputStep, 1);

    // A step longer than the run is cut to the run length, which is 99 with the fixture's times.
    EXPECT_EQ(ApplyOutputStepText(model, "500"), std::string("Invalid output time step. ") + OutGreater);
    EXPECT_EQ(model.RunOptions.OutputStep, 99);

    EXPECT_EQ(ApplyOutputStepText(model, "7"), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputStep, 7);

    EXPECT_EQ(ApplyOutputStepText(model, "seven"),
              std::string("Invalid output time step. 'seven' is not a valid floating point value"));
    EXPECT_EQ(model.RunOptions.OutputStep, 7) << "a text that is not a number keeps the previous output step";

    // An empty box is not an error: it gives no message, and the 7 accepted above stays.
    EXPECT_EQ(ApplyOutputStepText(model, ""), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputStep, 7);
}

TEST_F(OptionsDialogBoxes, OutputOffsetBoxResetsToTheTimeStepOnAnyError) {
    model.RunOptions.TimeStep = 0.5;
    EXPECT_EQ(ApplyOutputOffsetText(model, "5"), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputOffset, 5);

    EXPECT_EQ(ApplyOutputOffsetText(model, "150"),
              "Invalid output offset. Output offset is greater than simulation length. Output offset reset to "
              "simulation time step. ");
    EXPECT_EQ(model.RunOptions.OutputOffset, 0.5);

    // The first reset left 0.5 in the offset. Without this 3, the check below would pass even if
    // nothing were reset. The box reads whole numbers, so 2.5 is a conversion error.
    model.RunOptions.OutputOffset = 3;
    EXPECT_EQ(ApplyOutputOffsetText(model, "2.5"),
              "Invalid output offset. '2.5' is not a valid integer valueOutput offset reset to simulation time "
              "step. ");
    EXPECT_EQ(model.RunOptions.OutputOffset, 0.5);
}

TEST_F(OptionsDialogBoxes, TimeStepBoxRechecksTheOutputStepOnly) {
    model.RunOptions.OutputStep = 1;
    model.RunOptions.DiscreteStep = 1;
    // The output step of 1 falls below the new time step of 2 and is raised to it.
    EXPECT_EQ(ApplyTimeStepText(model, "2"), std::string(OutLess));
    EXPECT_EQ(model.RunOptions.TimeStep, 2);
    EXPECT_EQ(model.RunOptions.OutputStep, 2);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1) << "the discrete step is not re-checked";

    model.RunOptions.OutputStep = 1;
    model.StopTime = 1.5;  // run length 0.5: the correction to the run length is then replaced by the time step
    EXPECT_EQ(ApplyTimeStepText(model, "0.25"), std::string(OutGreater));
    EXPECT_EQ(model.RunOptions.OutputStep, 0.25);
}

// A step that is no multiple of the time step is replaced by the time step: 3 on 2 gives 2, while
// 4 is two time steps and is kept.
TEST_F(OptionsDialogBoxes, DiscreteStepBoxChecksTheDiscreteStep) {
    model.RunOptions.TimeStep = 2;
    EXPECT_EQ(ApplyDiscreteStepText(model, "3"), std::string(DiscMultiple));
    EXPECT_EQ(model.RunOptions.DiscreteStep, 2);
    EXPECT_EQ(ApplyDiscreteStepText(model, "4"), std::nullopt);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 4);
}

TEST_F(OptionsDialogBoxes, StepsAndErrorMultiplierThatAreNotPositiveAreRefused) {
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.DiscreteStep = 1;
    model.RunOptions.ErrorMult = 3;
    for (const char* text : {"0", "-1", "-0.0"}) {
        EXPECT_EQ(ApplyTimeStepText(model, text), std::string(MsgTimeStepNotPositive)) << text;
        EXPECT_EQ(ApplyDiscreteStepText(model, text), std::string(MsgDiscreteStepNotPositive)) << text;
    }
    for (const char* text : {"0", "-2"})
        EXPECT_EQ(ApplyErrorMultText(model, text), std::string(MsgErrorMultNotPositive));
    EXPECT_EQ(model.RunOptions.TimeStep, 0.5);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1);
    EXPECT_EQ(model.RunOptions.ErrorMult, 3);
}

// These boxes pass a conversion error to the caller as EConvertError, where the output step and
// offset boxes turn it into message text.
TEST_F(OptionsDialogBoxes, TextsThatAreNotNumbersLeaveTheStepsAndMultiplierAlone) {
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.ErrorMult = 3;
    EXPECT_THROW(ApplyTimeStepText(model, "1,5"), EConvertError);
    EXPECT_THROW(ApplyDiscreteStepText(model, "x"), EConvertError);
    EXPECT_THROW(ApplyErrorMultText(model, "2.5"), EConvertError);
    EXPECT_EQ(model.RunOptions.TimeStep, 0.5);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1);
    EXPECT_EQ(model.RunOptions.ErrorMult, 3);
    // Blanks around the number are accepted, while the fraction above is not: the multiplier is a
    // whole number.
    EXPECT_EQ(ApplyErrorMultText(model, " 4 "), std::nullopt);
    EXPECT_EQ(model.RunOptions.ErrorMult, 4);
}

}  // namespace
}  // namespace fex::ui

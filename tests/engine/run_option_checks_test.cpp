#include "engine/run_option_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "fileio/number_parse.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/support/simulation_test.h"

namespace fex {
namespace {

class RunOptionChecks : public testing::SimulationTest {
protected:
    void SetUp() override {
        SimulationTest::SetUp();
        model.StartTime = 1;
        model.StopTime = 100;
    }
};

const char* const OutLess =
    "Output time step is less than integrator time step. Output time step increased to time step. ";
const char* const OutGreater =
    "Output time step is greater than run length. Output time step decreased to run length. ";
const char* const OutMultiple =
    "Output time step must be a multiple of integrator time step. Output time step changed to current "
    "integrator time_step. ";
const char* const DiscLess =
    "Discrete time step is less than integrator time step. Discrete time step increased to time step. ";
const char* const DiscGreater =
    "Discrete time step is greater than run length. Discrete time step decreased to run length. ";
const char* const DiscMultiple =
    "Discrete time step must be a multiple of integrator time step. Discrete time step changed to current "
    "integrator time step. ";

enum class Outcome { Passes, TooSmall, TooLarge, NotMultiple };

struct StepCase {
    double timeStep;
    double step;
    Outcome outcome;
    double corrected;
};

void ExpectCheck(ModelData& model, void (*check)(const ModelData&, double&), const StepCase& c, const char* less,
                 const char* greater, const char* multiple) {
    model.RunOptions.TimeStep = c.timeStep;
    double step = c.step;
    std::string message;
    Outcome outcome = Outcome::Passes;
    try {
        check(model, step);
    } catch (const EStepTooSmall& e) {
        outcome = Outcome::TooSmall;
        message = e.Message();
    } catch (const EStepTooLarge& e) {
        outcome = Outcome::TooLarge;
        message = e.Message();
    } catch (const EStepNotMultiple& e) {
        outcome = Outcome::NotMultiple;
        message = e.Message();
    }
    EXPECT_EQ(outcome, c.outcome) << "time step " << c.timeStep << ", step " << c.step;
    EXPECT_EQ(step, c.corrected) << "time step " << c.timeStep << ", step " << c.step;
    switch (c.outcome) {
        case Outcome::Passes: EXPECT_EQ(message, ""); break;
        case Outcome::TooSmall: EXPECT_EQ(message, less); break;
        case Outcome::TooLarge: EXPECT_EQ(message, greater); break;
        case Outcome::NotMultiple: EXPECT_EQ(message, multiple); break;
    }
}

// Run from 1 to 100: run length 99.
const StepCase StepCases[] = {
    {1, 1, Outcome::Passes, 1},
    {1, 0.5, Outcome::TooSmall, 1},
    {2, 3, Outcome::NotMultiple, 2},
    {1, 500, Outcome::TooLarge, 99},
    {0.5, 99, Outcome::Passes, 99},
    {0.1, 0.3, Outcome::Passes, 0.3},  // 0.3 / 0.1 is 2.9999999999999996, within 1e-8 of 3
    {2, 99, Outcome::NotMultiple, 2},  // the run length itself need not be a multiple
    {5, 200, Outcome::TooLarge, 99},   // the multiple test does not follow a correction
    // The tolerance grows with the ratio: 1 / 1e-9 is 999999999.9999999 in binary.
    {1e-9, 1, Outcome::Passes, 1},
    {1e-9, 99, Outcome::Passes, 99},
    {1e-9, 1.5e-9, Outcome::NotMultiple, 1e-9},
    {1e-7, 1.00000005, Outcome::NotMultiple, 1e-7},  // 10000000.5 steps
};

TEST_F(RunOptionChecks, OutputStepChecksInOrderWithTheirMessages) {
    for (const auto& c : StepCases) ExpectCheck(model, &CheckOutputStep, c, OutLess, OutGreater, OutMultiple);
}

TEST_F(RunOptionChecks, DiscreteStepChecksInOrderWithTheirMessages) {
    for (const auto& c : StepCases) ExpectCheck(model, &CheckDiscreteStep, c, DiscLess, DiscGreater, DiscMultiple);
}

TEST_F(RunOptionChecks, OutputOffsetBeyondStopTimeIsTheBaseException) {
    EXPECT_NO_THROW(CheckOutputOffset(model, 100));
    try {
        CheckOutputOffset(model, 150);
        FAIL() << "offset 150 beyond stop time 100 accepted";
    } catch (const EStepError&) {
        FAIL() << "raised a step error instead of the base exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Output offset is greater than simulation length. ");
    }
}

TEST_F(RunOptionChecks, OutputStepBoxCorrectsAndWarns) {
    model.RunOptions.TimeStep = 1;
    EXPECT_EQ(ApplyOutputStepText(model, "0.5"), std::string("Invalid output time step. ") + OutLess);
    EXPECT_EQ(model.RunOptions.OutputStep, 1);

    EXPECT_EQ(ApplyOutputStepText(model, "500"), std::string("Invalid output time step. ") + OutGreater);
    EXPECT_EQ(model.RunOptions.OutputStep, 99);

    EXPECT_EQ(ApplyOutputStepText(model, "7"), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputStep, 7);

    EXPECT_EQ(ApplyOutputStepText(model, "seven"),
              std::string("Invalid output time step. 'seven' is not a valid floating point value"));
    EXPECT_EQ(model.RunOptions.OutputStep, 7) << "a text that is not a number keeps the previous output step";

    EXPECT_EQ(ApplyOutputStepText(model, ""), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputStep, 7);
}

TEST_F(RunOptionChecks, OutputOffsetBoxResetsToTheTimeStepOnAnyError) {
    model.RunOptions.TimeStep = 0.5;
    EXPECT_EQ(ApplyOutputOffsetText(model, "5"), std::nullopt);
    EXPECT_EQ(model.RunOptions.OutputOffset, 5);

    EXPECT_EQ(ApplyOutputOffsetText(model, "150"),
              "Invalid output offset. Output offset is greater than simulation length. Output offset reset to "
              "simulation time step. ");
    EXPECT_EQ(model.RunOptions.OutputOffset, 0.5);

    model.RunOptions.OutputOffset = 3;
    EXPECT_EQ(ApplyOutputOffsetText(model, "2.5"),
              "Invalid output offset. '2.5' is not a valid integer valueOutput offset reset to simulation time "
              "step. ");
    EXPECT_EQ(model.RunOptions.OutputOffset, 0.5);
}

TEST_F(RunOptionChecks, TimeStepBoxRechecksTheOutputStepOnly) {
    model.RunOptions.OutputStep = 1;
    model.RunOptions.DiscreteStep = 1;
    model.RunReady = true;
    model.OutputAvailable = true;
    EXPECT_EQ(ApplyTimeStepText(model, "2"), std::string(OutLess));
    EXPECT_EQ(model.RunOptions.TimeStep, 2);
    EXPECT_EQ(model.RunOptions.OutputStep, 2);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1) << "the discrete step is not re-checked";
    EXPECT_FALSE(model.RunReady);
    EXPECT_FALSE(model.OutputAvailable);

    model.RunOptions.OutputStep = 1;
    model.StopTime = 1.5;  // run length 0.5: the correction to the run length is then replaced by the time step
    EXPECT_EQ(ApplyTimeStepText(model, "0.25"), std::string(OutGreater));
    EXPECT_EQ(model.RunOptions.OutputStep, 0.25);
}

TEST_F(RunOptionChecks, DiscreteStepBoxChecksTheDiscreteStep) {
    model.RunOptions.TimeStep = 2;
    model.RunReady = true;
    EXPECT_EQ(ApplyDiscreteStepText(model, "3"), std::string(DiscMultiple));
    EXPECT_EQ(model.RunOptions.DiscreteStep, 2);
    EXPECT_FALSE(model.RunReady);
    EXPECT_EQ(ApplyDiscreteStepText(model, "4"), std::nullopt);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 4);
}

TEST_F(RunOptionChecks, StepsAndErrorMultiplierThatAreNotPositiveAreRefused) {
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.DiscreteStep = 1;
    model.RunOptions.ErrorMult = 3;
    model.RunReady = true;
    for (const char* text : {"0", "-1", "-0.0"}) {
        EXPECT_EQ(ApplyTimeStepText(model, text), std::string(MsgTimeStepNotPositive)) << text;
        EXPECT_EQ(ApplyDiscreteStepText(model, text), std::string(MsgDiscreteStepNotPositive)) << text;
    }
    for (const char* text : {"0", "-2"})
        EXPECT_EQ(ApplyErrorMultText(model, text), std::string(MsgErrorMultNotPositive));
    EXPECT_EQ(model.RunOptions.TimeStep, 0.5);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1);
    EXPECT_EQ(model.RunOptions.ErrorMult, 3);
    EXPECT_TRUE(model.RunReady) << "a refused value changes nothing";
}

TEST_F(RunOptionChecks, TextsThatAreNotNumbersLeaveTheStepsAndMultiplierAlone) {
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.ErrorMult = 3;
    EXPECT_THROW(ApplyTimeStepText(model, "1,5"), EConvertError);
    EXPECT_THROW(ApplyDiscreteStepText(model, "x"), EConvertError);
    EXPECT_THROW(ApplyErrorMultText(model, "2.5"), EConvertError);
    EXPECT_EQ(model.RunOptions.TimeStep, 0.5);
    EXPECT_EQ(model.RunOptions.DiscreteStep, 1);
    EXPECT_EQ(model.RunOptions.ErrorMult, 3);
    EXPECT_EQ(ApplyErrorMultText(model, " 4 "), std::nullopt);
    EXPECT_EQ(model.RunOptions.ErrorMult, 4);
}

}  // namespace
}  // namespace fex

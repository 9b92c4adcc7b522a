/*
 * Runs one table of time step and step pairs through both the output step check and the discrete
 * step check, so the two are held to the same rules and differ in their message texts alone.
 * ExpectCheck sets the integrator time step, calls the check it is handed and compares three
 * results: which exception came, what the step was corrected to and what the message says. The
 * output offset check is tested apart, because it corrects nothing and must not raise a step
 * error.
 */
#include "engine/run_option_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/engine/run_option_fixture.h"

namespace fex {
namespace {

using testing::RunOptionChecks;
using namespace testing::step_messages;

enum class Outcome { Passes, TooSmall, TooLarge, NotMultiple };

// `corrected` is what the check must leave in its reference argument, equal to `step` when the
// case passes.
struct StepCase {
    double timeStep;
    double step;
    Outcome outcome;
    double corrected;
};

// A check writes the corrected step through its reference before it throws, so `step` is still
// worth reading after the catch. For time step 2 and step 3 the ratio is 1.5: EStepNotMultiple is
// caught and `step` now holds 2.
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

// The order shows where a step breaks two rules: 0.5 against time step 1 is both too small and no
// multiple, and must be reported as too small.
TEST_F(RunOptionChecks, OutputStepChecksInOrderWithTheirMessages) {
    for (const auto& c : StepCases) ExpectCheck(model, &CheckOutputStep, c, OutLess, OutGreater, OutMultiple);
}

TEST_F(RunOptionChecks, DiscreteStepChecksInOrderWithTheirMessages) {
    for (const auto& c : StepCases) ExpectCheck(model, &CheckDiscreteStep, c, DiscLess, DiscGreater, DiscMultiple);
}

// The limit is the stop time, not the run length: offset 100 passes although the run from 1 to 100
// is 99 long. EStepError is caught ahead of Exception, since the base handler would otherwise take
// it too.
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

}  // namespace
}  // namespace fex

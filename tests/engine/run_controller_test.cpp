/*
 * Runs a simulation through PerformRun and checks what it leaves behind: the output rows, the end
 * time, the model's states and the calls the host received. A test writes a driver file, sets
 * times and options on the shared model, runs with a RecordingHost and reads the output file back.
 * A plain host lets run errors reach the caller as exceptions, while one built with true collects
 * them as messages. A run can change the stop time and the states, so loops over cases set again
 * what they depend on. The RunRules tests call the timing rules directly, without a run.
 */
#include "engine/run_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/run_rules.h"
#include "fileio/output_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {
namespace {

using Times = std::vector<double>;

// A row carries the start time of its step, and the last time unit runs in full: start 1, stop 2
// and step 0.5 give steps at 1, 1.5, 2 and 2.5. So steps is (stop - start + 1) / timeStep, and
// presentTime ends at stop + 1.
struct RowCase {
    const char* name;
    double start, stop, timeStep, outputStep, offset;
    bool endOnly;
    Times rows;
    int steps;
    double presentTime;
};

class OutputRows : public RunTest {};

// A row is due at the offset plus a multiple of the output step: 5, 7, 9, 11 for offset 5 and step
// 2. The start time does not shift this, so step 3 from start 1 gives 3, 6, 9. The row at 0 is the
// initial one; it is absent with the later offset and with end-only output, which keeps the steps
// from the stop time on.
TEST_F(OutputRows, RowsStepsAndEndTimeFollowTheOutputOptions) {
    const RowCase cases[] = {
        {"defaults", 1, 2, 1, 1, 0, false, {0, 1, 2}, 2, 3},
        {"half steps, output every unit", 1, 2, 0.5, 1, 0, false, {0, 1, 2}, 4, 3},
        {"half steps, output every step", 1, 2, 0.5, 0.5, 0, false, {0, 1, 1.5, 2, 2.5}, 4, 3},
        {"end only", 1, 2, 1, 1, 0, true, {2}, 2, 3},
        {"end only, half steps", 1, 2, 0.5, 0.5, 0, true, {2, 2.5}, 4, 3},
        {"offset 5, output every 2", 1, 12, 1, 2, 5, false, {5, 7, 9, 11}, 12, 13},
        {"output every 3 from the start", 1, 10, 1, 3, 0, false, {0, 3, 6, 9}, 10, 11},
    };
    WriteDrivers(15);
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.StartTime = c.start;
        model.StopTime = c.stop;
        model.RunOptions.TimeStep = c.timeStep;
        model.RunOptions.DiscreteStep = c.timeStep;
        model.RunOptions.OutputStep = c.outputStep;
        model.RunOptions.OutputOffset = c.offset;
        model.RunOptions.OutputEndOnly = c.endOnly;
        RecordingHost host;
        PerformRun(sim, host);
        EXPECT_EQ(RowTimes(model.OutputFileName), c.rows);
        EXPECT_EQ(host.steps, c.steps);
        EXPECT_EQ(model.PresentTime, c.presentTime);
        EXPECT_EQ(host.outputsWritten, 1);
    }
}

TEST_F(OutputRows, ProgressReachesFullInTheLastStep) {
    WriteDrivers(5);
    RecordingHost host;
    PerformRun(sim, host);
    EXPECT_EQ(host.progress, (std::vector<int>{0, 100}));

    // Half steps start at 1, 1.5, 2 and 2.5. The raw positions below fit elapsed time rounded to
    // whole units, with halves going to the even one: 0.5 counts as 0 and 1.5 as 2, which gives
    // 200 before the cap.
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.DiscreteStep = 0.5;
    model.RunOptions.OutputStep = 0.5;
    RecordingHost halves;
    PerformRun(sim, halves);
    // Raw positions 0, 0, 100, 200: the bar shows full.
    EXPECT_EQ(halves.progress, (std::vector<int>{0, 0, 100, 100}));
}

TEST_F(OutputRows, AppendedRunAddsItsRowsWithoutHeaderOrInitialRow) {
    WriteDrivers(5);
    RecordingHost host;
    PerformRun(sim, host);
    const std::string first = ReadText(model.OutputFileName);
    model.RunOptions.AppendOutput = true;
    PerformRun(sim, host);
    const std::string both = ReadText(model.OutputFileName);
    // An exact prefix check also catches a rewrite of the earlier text that the row times alone
    // would not show.
    ASSERT_EQ(both.compare(0, first.size(), first), 0) << "the first run's rows stay as they were";
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 1, 2}));
}

TEST_F(OutputRows, AppendingToAMissingFileEndsTheRunWithFileNotFound) {
    WriteDrivers(5);
    model.RunOptions.AppendOutput = true;
    RecordingHost host;
    try {
        PerformRun(sim, host);
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "File not found");
    }
    EXPECT_EQ(host.outputsWritten, 0) << "no output file to show";
}

// A reset is due in the one step that starts on a multiple of the period: with step 0.25, 365
// fires while 365.25, 365.5 and 365.75 do not.
TEST(RunRules, ResetFiresOncePerPeriodAlsoAfterYearNine) {
    for (const double timeStep : {1.0, 0.5, 0.25}) {
        std::vector<double> resets;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(20 * 365 / timeStep); ++k) {
            // The time is computed from k, not summed up. The step sizes are powers of two, so the
            // times are exact and can be compared for equality below.
            const double presentTime = static_cast<double>(k) * timeStep + 1.0;
            if (run_rules::ResetDue(presentTime, 365, timeStep)) resets.push_back(presentTime);
        }
        ASSERT_EQ(resets.size(), 20u) << "time step " << timeStep;
        for (std::size_t i = 0; i < resets.size(); ++i) EXPECT_EQ(resets[i], 365.0 * (i + 1)) << timeStep;
    }
}

// The position is the percentage of the run length already covered, held at 100 past the stop: 50
// in 1 to 101 is 49 of 100.
TEST(RunRules, ProgressPositions) {
    struct Case {
        double present, start, stop;
        int position;
    };
    // The last two cases have run lengths of 0.25 and zero. Both expect 100 although the present
    // time equals the start, so a zero length must not reach a division.
    for (const Case c : {Case{1, 1, 2, 0}, Case{2, 1, 2, 100}, Case{2.5, 1, 2, 100}, Case{50, 1, 101, 49},
                         Case{5, 5, 5.25, 100}, Case{1, 1, 1, 100}}) {
        EXPECT_EQ(run_rules::ProgressPosition(c.present, c.start, c.stop), c.position)
            << c.present << " in " << c.start << " to " << c.stop;
    }
}

// The rule asks whether the end of the step, present + timeStep, falls on a multiple of
// discreteStep: 1 + 1 on 2 does, 2 + 1 on 2 does not.
TEST(RunRules, DiscreteStepEnds) {
    struct Case {
        double present, timeStep, discreteStep;
        bool ends;
    };
    // In double arithmetic 0.2 + 0.1 comes out slightly above 0.3, so that case needs a small
    // tolerance in the rule; an exact remainder test would fail it.
    for (const Case c : {Case{1, 1, 1, true}, Case{1, 1, 2, true}, Case{2, 1, 2, false}, Case{1.5, 0.5, 1, true},
                         Case{1, 0.5, 1, false}, Case{0.2, 0.1, 0.3, true}, Case{3, 1, 2.5, false}}) {
        EXPECT_EQ(run_rules::EndsDiscreteStep(c.present, c.timeStep, c.discreteStep), c.ends)
            << c.present << " + " << c.timeStep << " on " << c.discreteStep;
    }
}

class Runs : public RunTest {
protected:
    // Looked up in the live model at the call, so inside onStep it gives the value after the step
    // just done.
    double Jday() const { return model.StateVars[StateIndex("Jday")].Value; }
};

// The update belongs to the step whose end is a multiple of the discrete step, and it advances the
// day number by the whole discrete step. With time step 1 and discrete step 2, the ends 2, 4 and 6
// qualify and the jump is 2.
TEST_F(Runs, DiscreteUpdatesHappenInStepsEndingOnAMultipleOfTheDiscreteStep) {
    struct Case {
        double timeStep, discreteStep;
        Times discreteEnds;  // end times of the steps that advanced the day number
    };
    const Case cases[] = {
        {1, 1, {2, 3, 4, 5, 6, 7}},
        {1, 2, {2, 4, 6}},
        {0.5, 1, {2, 3, 4, 5, 6, 7}},
        {1, 3, {3, 6}},
    };
    WriteDrivers(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.timeStep << " / " << c.discreteStep);
        model.StateVars[StateIndex("Jday")].Value = 100;
        HoldAllStatesExcept({"Jday"});
        model.StartTime = 1;
        model.StopTime = 6;
        model.RunOptions.TimeStep = c.timeStep;
        model.RunOptions.DiscreteStep = c.discreteStep;
        model.RunOptions.OutputStep = 1;
        Times ends;
        double last = Jday();
        RecordingHost host;
        host.onStep = [&](int) {
            if (Jday() != last) {
                EXPECT_EQ(Jday() - last, c.discreteStep) << "at " << model.PresentTime;
                // The present time has already moved to the end of the step when onStep is called.
                ends.push_back(model.PresentTime);
            }
            last = Jday();
        };
        PerformRun(sim, host);
        EXPECT_EQ(ends, c.discreteEnds);
    }
}

TEST_F(Runs, RepeatedDriversCycleAndRewindTheReader) {
    // Tamax carries the row's day, so each output row shows the driver time of its step.
    WriteDrivers(10, [](int day) { return 10.0 + day; });
    HoldAllStatesExcept({});
    model.StartTime = 1;
    model.StopTime = 12;
    model.RunOptions.RepeatDrivers = true;
    model.RunOptions.RepeatDriversEvery = 5;
    RecordingHost host;
    PerformRun(sim, host);
    std::vector<double> driverDays;
    for (const auto& row : ReadRows(model.OutputFileName)) driverDays.push_back(row.at(DriverColumn("Tamax")) - 10.0);
    // Time t reads driver day (t - 1) mod 5 + 1, so 6 goes back to 1 and 12 gives 2. The extra 1
    // in front comes from the initial row.
    EXPECT_EQ(driverDays, (Times{1, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2}));
}

TEST_F(Runs, DriversWithoutRepeatFollowTheRunTime) {
    WriteDrivers(10, [](int day) { return 10.0 + day; });
    HoldAllStatesExcept({});
    model.StartTime = 3;
    model.StopTime = 6;
    RecordingHost host;
    PerformRun(sim, host);
    std::vector<double> driverDays;
    for (const auto& row : ReadRows(model.OutputFileName)) driverDays.push_back(row.at(DriverColumn("Tamax")) - 10.0);
    // Days 1 and 2 of the file are passed over to reach the start time. Day 3 appears twice, for
    // the initial row and for the first step.
    EXPECT_EQ(driverDays, (Times{3, 3, 4, 5, 6}));
}

// Regression: the reset test divided by the period and reset a second time one day after
// each multiple of 365 from the ninth year on.
TEST_F(Runs, ResetFiresOncePerPeriodOverMoreThanNineYears) {
    WriteDrivers(5);
    model.StateVars[StateIndex("Jday")].Value = 1;
    model.StateVars[StateIndex("Jday")].Reset = true;
    HoldAllStatesExcept({"Jday"});
    model.StartTime = 1;
    model.StopTime = 3700;
    model.RunOptions.ResetStates = true;
    model.RunOptions.ResetStatesEvery = 365;
    model.RunOptions.OutputEndOnly = true;
    Times resets;
    double last = Jday();
    RecordingHost host;
    host.onStep = [&](int) {
        if (Jday() < last) resets.push_back(model.PresentTime - 1);  // the start of the step that reset
        last = Jday();
    };
    PerformRun(sim, host);
    Times expected;
    for (int k = 1; 365 * k <= 3700; ++k) expected.push_back(365.0 * k);
    EXPECT_EQ(resets, expected);
    // The output row read below still holds 51 while the model is back at 1: the last row has to
    // be written before the restore, or the file would show the restored value.
    EXPECT_EQ(Jday(), 1) << "restored at the end of the run";
    // After the reset in the step starting at 3650 the day number advanced by the steps
    // from 3651 to 3700.
    const auto rows = ReadRows(model.OutputFileName);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(StateColumn("Jday")), 1 + 50);
}

struct SteadyCase {
    const char* name;
    bool endOnly;
    bool jdayMoves;
    Times rows;
    double stopTimeAfter;
    double presentTimeAfter;
};

// With a check time of 5, a steady model is recognised in the step that starts at 5. With rows at
// every step the run ends there, at 6, and the stop time stays 100. With end-only output no row
// exists yet, so the stop time becomes 6 and one more step writes the row at 6.
TEST_F(Runs, SteadyStateEndsTheRunOrMovesTheStopTime) {
    const SteadyCase cases[] = {
        {"steady, rows every step: the loop ends after the check", false, false, {0, 1, 2, 3, 4, 5}, 100, 6},
        {"steady, end only: the stop time moves one step on", true, false, {6}, 6, 7},
        {"never steady", false, true, {}, 12, 13},
    };
    WriteDrivers(15);
    for (const SteadyCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.StateVars[StateIndex("Jday")].Value = 100;
        // The lists need their type spelled out, because bare braces cannot be operands of the
        // conditional operator.
        HoldAllStatesExcept(c.jdayMoves ? std::initializer_list<const char*>{"Jday"}
                                        : std::initializer_list<const char*>{});
        model.StartTime = 1;
        model.StopTime = c.jdayMoves ? 12 : 100;
        model.RunOptions.RunToSteadyState = true;
        model.RunOptions.SSCheckTime = 5;
        model.RunOptions.SSCriteria = 1e-6;
        model.RunOptions.OutputEndOnly = c.endOnly;
        RecordingHost host;
        PerformRun(sim, host);
        if (c.jdayMoves) {
            EXPECT_EQ(RowTimes(model.OutputFileName).size(), 13u);
        } else {
            EXPECT_EQ(RowTimes(model.OutputFileName), c.rows);
        }
        EXPECT_EQ(model.StopTime, c.stopTimeAfter);
        EXPECT_EQ(model.PresentTime, c.presentTimeAfter);
    }
}

// The start time 5 already meets the check time, so the stop time moves to 5 + 0.25. A full time
// unit still follows from there, and the four steps from 5.25 to 6.0 write rows. The run length is
// now 0.25, for which the progress rule gives 100.
TEST_F(Runs, SteadyStateAtTheFirstStepMakesTheRunLengthZeroAndProgressFull) {
    WriteDrivers(10);
    HoldAllStatesExcept({});
    model.StartTime = 5;
    model.StopTime = 9;
    model.RunOptions.TimeStep = 0.25;
    model.RunOptions.DiscreteStep = 0.25;
    model.RunOptions.OutputStep = 0.25;
    model.RunOptions.RunToSteadyState = true;
    model.RunOptions.SSCheckTime = 5;
    model.RunOptions.OutputEndOnly = true;
    RecordingHost host;
    PerformRun(sim, host);
    EXPECT_EQ(model.StopTime, 5.25);
    // The first step's position is taken before its check moves the stop time.
    EXPECT_EQ(host.progress, (std::vector<int>{0, 100, 100, 100, 100}));
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{5.25, 5.5, 5.75, 6.0}));
}

TEST_F(Runs, CancelStopsAfterTheStepInProgress) {
    WriteDrivers(20);
    model.StartTime = 1;
    model.StopTime = 15;
    model.RunOptions.OutputStep = 1;
    RecordingHost host;
    host.onStep = [this](int step) {
        // The request arrives after step 3 is done; that step keeps its row, and no fourth step
        // begins.
        if (step == 3) CancelRun(model);
    };
    PerformRun(sim, host);
    EXPECT_EQ(host.steps, 3);
    // The flag must be down again after the run, or it could stop the next one early.
    EXPECT_FALSE(model.StopRun);
    EXPECT_EQ(model.PresentTime, 4);
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 3}));
    // The throw shows that the run closed its file on the cancelled path too.
    EXPECT_THROW(WriteOutputRow(sim.outputFile, model, model.ModelDef.NumStates, model.StateVars,
                                model.ModelDef.NumProcesses, model.ProcessVars, 9),
                 EInOutError)
        << "the output file is closed";

    RecordingHost again;
    PerformRun(sim, again);
    EXPECT_EQ(again.steps, 15) << "the next run starts from the first step";
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

// Prepares a run from 1 to 15 that breaks in its fourth step, the one starting at 4. The trigger
// sits in the fixture's host, so a test that uses another host must copy onStep to get the
// failure.
class RunErrors : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        WriteDrivers(20);
        model.StartTime = 1;
        model.StopTime = 15;
        model.StateVars[StateIndex("Jday")].Reset = true;
        startJday = model.StateVars[StateIndex("Jday")].Value;
        // A nitrification rate this large makes the ammonium pool far too stiff for the
        // smallest step allowed; it is switched on after the third step.
        host.onStep = [this](int step) {
            if (step == 3) {
                afterThree = model.StateVars;
                model.ParamVars[FindSymbolIndex(model, skParam, "aNtri")].Value = 1e12;
            }
        };
    }
    double startJday = 0;
    TStateArray afterThree;
    RecordingHost host;
};

TEST_F(RunErrors, IntegratorErrorKeepsTheRowsClosesTheFilesAndRestoresMarkedStates) {
    const int aNtri = FindSymbolIndex(model, skParam, "aNtri");
    const double rate = model.ParamVars[aNtri].Value;
    try {
        PerformRun(sim, host);
        ADD_FAILURE() << "no error";
    } catch (const EIntStepTooSmall& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Step size too small in routine ODEIntegrator. Error caused by state "
                                              "variable, ",
                                              0),
                  0u)
            << e.what();
        const std::string message = e.what();
        EXPECT_EQ(message.substr(message.rfind('\n') + 1), "At time 4") << "the step that failed, on a line of its own";
    }
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 3}));
    EXPECT_THROW(WriteOutputRow(sim.outputFile, model, model.ModelDef.NumStates, model.StateVars,
                                model.ModelDef.NumProcesses, model.ProcessVars, 9),
                 EInOutError);
    // Jday is marked for reset and returns to its start value. Cf is compared with the snapshot
    // taken after step three, so nothing of the failed fourth step may remain in it.
    EXPECT_EQ(model.StateVars[StateIndex("Jday")].Value, startJday);
    EXPECT_EQ(model.StateVars[StateIndex("Cf")].Value, afterThree[StateIndex("Cf")].Value)
        << "the states of the last completed step";
    EXPECT_EQ(host.outputsWritten, 1);
    EXPECT_FALSE(model.StopRun);

    // The callback changed the parameter in the model itself, so the rate is put back before the
    // next run. The new host has no callback to raise it again.
    model.ParamVars[aNtri].Value = rate;
    RecordingHost again;
    PerformRun(sim, again);
    EXPECT_EQ(again.steps, 15) << "the next run starts from the first step";
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(RunErrors, InteractiveHostShowsTheErrorAfterTheFinish) {
    RecordingHost window(true);
    window.onStep = host.onStep;
    // The call returns normally here: the error lands in the host's list instead of being thrown.
    PerformRun(sim, window);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0].rfind("Step size too small in routine ODEIntegrator.", 0), 0u) << window.errors[0];
    EXPECT_EQ(window.starts, 1);
    EXPECT_EQ(window.finishes, 1);
    EXPECT_EQ(RowTimes(model.OutputFileName), (Times{0, 1, 2, 3}));
}

// On a day this hot the psychrometric term overflows before the evapotranspiration divides
// by zero; the run reports the fault that came first.
TEST_F(RunTest, AHotDayEndsTheRunWithTheOverflowThatCameBeforeTheDivision) {
    const double tamax = model.DriverVars[DriverIndex("Tamax")].Value;
    WriteDrivers(20, [tamax](int day) { return day == 5 ? 1e6 : tamax; });
    model.StartTime = 1;
    model.StopTime = 15;
    RecordingHost window(true);
    PerformRun(sim, window);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0].rfind("Floating point overflow", 0), 0u) << window.errors[0];
    const Times rows = RowTimes(model.OutputFileName);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.back(), 5.0) << "the run ended at the hot day";
}

TEST_F(RunErrors, MissingDriverFileIsRefusedBeforeTheOutputIsOpened) {
    std::filesystem::remove(model.DriverFileName);
    try {
        PerformRun(sim, host);
        ADD_FAILURE() << "no error";
    } catch (const ERunTimeError& e) {
        EXPECT_EQ(e.Message(), "Cannot read driver file. File does not exist. Run not started.\nDriver file " +
                                   model.DriverFileName);
    }
    EXPECT_EQ(host.steps, 0);
    // The driver check has to come before the output is opened, or a refused run would leave a new
    // file behind.
    EXPECT_FALSE(std::filesystem::exists(model.OutputFileName));
}

// Opening the output fails after the host was told of the start, so the finish must still be
// reported to match it. No step ran and no output is announced.
TEST_F(RunErrors, UnwritableOutputFolderEndsTheRunBeforeAnyStep) {
    model.OutputFileName = folder.File("missing-folder/run.out");
    RecordingHost window(true);
    PerformRun(sim, window);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_FALSE(window.errors[0].empty());
    EXPECT_EQ(window.starts, 1);
    EXPECT_EQ(window.finishes, 1);
    EXPECT_EQ(window.steps, 0);
    EXPECT_EQ(window.outputsWritten, 0);
}

TEST_F(RunErrors, OptionsThatCannotRunAreRefusedBeforeTheRunStarts) {
    struct Case {
        const char* option;
        void (*set)(TRunOptions&);
        const char* message;
    };
    const Case cases[] = {
        {"time step 0", [](TRunOptions& o) { o.TimeStep = 0; },
         "Integrator time step must be greater than zero. Run not started."},
        {"time step -1", [](TRunOptions& o) { o.TimeStep = -1; },
         "Integrator time step must be greater than zero. Run not started."},
        {"discrete step 0", [](TRunOptions& o) { o.DiscreteStep = 0; },
         "Discrete time step must be greater than zero. Run not started."},
        {"output step 0", [](TRunOptions& o) { o.OutputStep = 0; },
         "Output time step must be greater than zero. Run not started."},
        {"error multiplier 0", [](TRunOptions& o) { o.ErrorMult = 0; },
         "Error multiplier must be greater than zero. Run not started."},
        {"repeat every 0",
         [](TRunOptions& o) {
             o.RepeatDrivers = true;
             o.RepeatDriversEvery = 0;
         },
         "Driver repeat time must be a positive whole number. Run not started."},
        {"reset every -365",
         [](TRunOptions& o) {
             o.ResetStates = true;
             o.ResetStatesEvery = -365;
         },
         "State variable reset time must be a positive whole number. Run not started."},
        {"steady-state check every 0",
         [](TRunOptions& o) {
             o.RunToSteadyState = true;
             o.SSCheckTime = 0;
         },
         "Time to check steady state must be a positive whole number. Run not started."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        model.RunOptions = model.DefaultRunOptions;
        c.set(model.RunOptions);
        try {
            PerformRun(sim, host);
            ADD_FAILURE() << "run started";
        } catch (const ERunTimeError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        RecordingHost window(true);
        PerformRun(sim, window);
        EXPECT_EQ(window.errors, (std::vector<std::string>{c.message}));
        // Bad options are rejected earlier than a failed opening of the output: the host does not
        // even see a start, so no finish is owed.
        EXPECT_EQ(window.starts, 0);
        EXPECT_FALSE(std::filesystem::exists(model.OutputFileName));
    }
    // Periods of options that are off do not matter.
    model.RunOptions = model.DefaultRunOptions;
    model.RunOptions.RepeatDriversEvery = 0;
    model.RunOptions.ResetStatesEvery = -1;
    // With stop time 2 the run has two steps and ends before the fixture's callback raises the
    // rate after step three.
    model.StopTime = 2;
    EXPECT_NO_THROW(PerformRun(sim, host));
}

}  // namespace
}  // namespace fex::testing

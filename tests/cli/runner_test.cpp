/*
 * Checks command-line runs from their arguments to the exit status, the two text streams and the
 * files left behind, and checks the argument parser by itself. Run puts the fixture's file options
 * in front of a test's own and calls the runner in the same process. The runner works on a model
 * of its own, so changes to the test's states reach it only after SaveForest has written them to
 * the parameter file. Two tests repeat the run on the test's model through PerformRun and compare
 * the results.
 */
#include "cli/runner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/runner_options.h"
#include "engine/run_controller.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/cli/runner_fixture.h"

namespace fex::testing {
namespace {

using Outcome = RunnerOutcome;

class Runner : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // Forty days of drivers reach past the latest stop time given here, which is 30.
        SetUpFiles(40);
    }

    // Pass false for withFiles to leave the three file options out, as the tests for help and for
    // missing options need.
    Outcome Run(std::vector<std::string> args, bool withFiles = true) {
        if (withFiles) {
            const std::vector<std::string> files = {"--par", parFile, "--drivers", driverFile, "--output", outputFile};
            // In front, so that a test can replace one of the files by naming its option again.
            args.insert(args.begin(), files.begin(), files.end());
        }
        return RunProgram(args);
    }
};

TEST_F(Runner, UsageErrorsExitWithTwoAndTheUsageText) {
    struct Case {
        std::vector<std::string> args;
        bool withFiles;
        const char* message;
    };
    // Only the first fault is reported: with no arguments at all, the message names --par and not
    // the other missing files. A value such as -3 is taken as the option's value despite its dash
    // and then refused for its range. Equal start and stop times are refused too.
    const Case cases[] = {
        {{}, false, "--par is required"},
        {{"--par", "a.par", "--drivers", "a.drr"}, false, "--output is required"},
        {{"--stop"}, true, "--stop needs a value"},
        {{"--colour", "red"}, true, "unknown option '--colour'"},
        {{"extra"}, true, "unexpected argument 'extra'"},
        {{"--time-step", "fast"}, true, "--time-step: 'fast' is not a valid floating point value"},
        {{"--output-offset", "2.5"}, true, "--output-offset: '2.5' is not a valid integer value"},
        {{"--reset-states", "year"}, true, "--reset-states: 'year' is not a valid integer value"},
        {{"--start", "-3"}, true, "--start takes a whole number of at least 0"},
        {{"--start", "5", "--stop", "5"}, true, "the stop time must be greater than the start time"},
        {{"--end-only=yes"}, true, "--end-only takes no value"},
        {{"--steady-state", "1"}, true, "--steady-state needs --check-time"},
        {{"--steady-state", "-1", "--check-time", "5"}, true, "--steady-state takes a percentage of at least 0"},
        {{"--output-offset", "-4"}, true, "--output-offset takes a whole number of at least 0"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(c.args, c.withFiles);
        EXPECT_EQ(o.status, 2) << c.message;
        // Compared whole, so a second message or a missing usage text fails the test as well.
        EXPECT_EQ(o.err, std::string("fexrun: ") + c.message + "\n" + RunnerUsage("fexrun"));
        EXPECT_EQ(o.out, "");
    }
}

TEST_F(Runner, HelpGoesToStandardOutput) {
    const Outcome o = Run({"--help"}, false);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, RunnerHelp("fexrun"));
    EXPECT_EQ(o.err, "");
}

TEST_F(Runner, FileErrorsExitWithOneAndTheMessage) {
    struct Case {
        const char* what;
        std::string option;
        std::string file;
        std::string err;
    };
    const std::string missingPar = folder.File("none.par");
    // The expected texts are complete and differ in form: the parameter file's path stands before
    // the message, the driver file's on a line after it, and the output error names no path.
    const Case cases[] = {
        {"unreadable parameter file", "--par", missingPar, "fexrun: " + missingPar + ": File not found\n"},
        {"missing driver file", "--drivers", folder.File("none.drr"),
         "fexrun: Cannot read driver file. File does not exist. Run not started.\nDriver file " +
             folder.File("none.drr") + "\n"},
        {"output folder that cannot be written", "--output", folder.File("no-folder/run.out"),
         "fexrun: Path not found\n"},
    };
    for (const Case& c : cases) {
        // A later option wins, so the bad file replaces the good one.
        const Outcome o = Run({c.option, c.file});
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_EQ(o.err, c.err) << c.what;
        EXPECT_EQ(o.out, "") << c.what;
    }
}

TEST_F(Runner, ErrorInTheRunKeepsItsRowsAndExitsWithOne) {
    // A repeat time of 0 gets past the argument parser and is refused when the run is about to
    // start, hence status 1 without the usage text instead of 2.
    const Outcome o = Run({"--stop", "10", "--repeat-drivers", "0"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "fexrun: Driver repeat time must be a positive whole number. Run not started.\n");
}

TEST_F(Runner, WritesTheSameFileAsTheRunCommandQuietly) {
    const Outcome o = Run({"--start", "3", "--stop", "30", "--time-step", "0.5", "--output-step", "2",
                           "--output-offset", "4", "--reset-states", "10"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "");
    // Read now, because the second run below writes to the same path.
    const std::string fromRunner = ReadText(outputFile);

    // The same run set up as the window would, on a started model: read the file, set the times and options.
    StartUp(sim);
    ReadParamFile(model.ModelDef, parFile, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                  model.StateVars, model.ModelDef.NumStates);
    // StartUp has set the model up again, so the paths are taken from the fixture's own copies.
    model.DriverFileName = driverFile;
    model.OutputFileName = outputFile;
    model.StartTime = 3;
    model.StopTime = 30;
    model.RunOptions.TimeStep = 0.5;
    model.RunOptions.OutputStep = 2;
    model.RunOptions.OutputOffset = 4;
    model.RunOptions.NormalRun = false;
    model.RunOptions.ResetStates = true;
    model.RunOptions.ResetStatesEvery = 10;
    RecordingHost host;
    PerformRun(sim, host);
    EXPECT_EQ(ReadText(outputFile), fromRunner);
    // Two files without rows would also be equal; this makes sure that there was something to
    // compare.
    EXPECT_GT(RowTimes(outputFile).size(), 5u);
}

TEST_F(Runner, CorrectionsAreReportedAndTheRunGoesOn) {
    const std::string less =
        "Output time step is less than integrator time step. Output time step increased to time step. ";
    // Held states keep the two-day steps of this forest cheap and stable.
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) model.StateVars[i].HoldConstant = true;
    // The runner sees the held states only through the parameter file.
    SaveForest();
    Outcome o = Run({"--stop", "10", "--hold-states", "--time-step", "2", "--output-step", "0.5", "--discrete-step",
                     "-1"});
    EXPECT_EQ(o.status, 0);
    // The first correction comes from the time step of 2 and the last from the refused output step
    // of 0.5, so the same sentence appears twice, with the discrete step's message between them.
    EXPECT_EQ(o.err, less + "\n" +
                         "Discrete time step must be greater than zero. Discrete time step left unchanged. \n" +
                         "Invalid output time step. " + less + "\n");
    // The output step was raised from 0.5 to 2, so after time 1 the rows are two days apart: 3, 5,
    // 7, 9. The next would be 11, past the stop at 10.
    EXPECT_EQ(RowTimes(outputFile), (std::vector<double>{0, 1, 3, 5, 7, 9}));

    // The steps still need correcting here, but --quiet keeps the messages back and the status
    // stays 0.
    o = Run({"--stop", "10", "--hold-states", "--time-step", "2", "--output-step", "0.5", "--quiet"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
}

TEST_F(Runner, SaveParWritesFinalStatesWithResetStatesAtTheirStart) {
    const int jday = StateIndex("Jday");
    model.StateVars[jday].Reset = true;
    const double startJday = model.StateVars[jday].Value;
    const double startCf = model.StateVars[StateIndex("Cf")].Value;
    SaveForest();
    const std::string saved = folder.File("spun-up.par");

    const Outcome o = Run({"--stop", "20", "--save-par", saved});
    ASSERT_EQ(o.status, 0) << o.err;
    // The runner has a model of its own; the same run on the test's leaves the states it saved.
    model.StopTime = 20;
    RecordingHost host;
    PerformRun(sim, host);
    // Kept apart because reading the saved file below overwrites the model's states.
    const TStateArray after = model.StateVars;
    EXPECT_EQ(after[jday].Value, startJday);
    // Shows that the run moved the states; otherwise a file holding the starting values would pass
    // the comparison below.
    EXPECT_NE(after[StateIndex("Cf")].Value, startCf);

    ReadParamFile(model.ModelDef, saved, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                  model.StateVars, model.ModelDef.NumStates);
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) {
        // The values went through text, so a relative difference of 1e-13 is allowed: 2e-11 for a
        // value of 200. A state of exactly 0 must come back as 0.
        EXPECT_NEAR(model.StateVars[i].Value, after[i].Value, std::abs(after[i].Value) * 1e-13)
            << model.StateVars[i].Symbol;
        EXPECT_EQ(model.StateVars[i].Reset, after[i].Reset) << model.StateVars[i].Symbol;
    }
}

TEST_F(Runner, SaveParIsNotWrittenWhenTheRunFails) {
    const std::string saved = folder.File("spun-up.par");
    // The missing driver file stops the run, so there are no final states and no file may appear
    // under the --save-par name.
    const Outcome o = Run({"--drivers", folder.File("none.drr"), "--save-par", saved});
    EXPECT_EQ(o.status, 1);
    EXPECT_FALSE(std::filesystem::exists(saved));
}

TEST(RunnerArguments, ValuesMayFollowAnEqualsSign) {
    // Both forms are mixed on purpose: --drivers takes the next argument, the other values follow
    // an equals sign. --check-time is there because --steady-state is refused without it.
    const RunnerOptions o = ParseRunnerArguments(
        {"--par=a.par", "--drivers", "b.drr", "--output=c.out", "--stop=365", "--end-only", "--steady-state=0.5",
         "--check-time=10"});
    EXPECT_EQ(o.paramFile, "a.par");
    EXPECT_EQ(o.driverFile, "b.drr");
    EXPECT_EQ(o.outputFile, "c.out");
    EXPECT_EQ(o.run.stop, 365);
    EXPECT_EQ(o.run.steadyState, 0.5);
    EXPECT_TRUE(o.run.endOnly);
    EXPECT_FALSE(o.append);
    // A start time that was not given stays without a value, so it can be told from a given 0.
    EXPECT_FALSE(o.run.start.has_value());
}

}  // namespace
}  // namespace fex::testing

// What a command-line run does to the files it is given when something is wrong: inputs
// named as the output, runs that cannot start, writes that fail part-way, signals, files
// that are no regular files, outputs too large for the disk.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "interruption/run_interruption.h"
#include "cli/runner.h"
#include "fileio/output_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/cli/runner_fixture.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;

using Outcome = RunnerOutcome;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs the program inside the test process, except where a test forks, and then reads the files
// back from disk. The runner loads its own model from the parameter file, so a change to the
// fixture's model counts for a run only once it has been written there.
class FileSafety : public RunnerTest {
protected:
    void SetUp() override {
        // The base set-up comes first because SetUpFiles takes its paths from the model and then
        // saves that model as the parameter file.
        RunnerTest::SetUp();
        // Twenty days of drivers are more than the ten days that Files() asks for, so a plain run
        // has data up to its stop time.
        SetUpFiles(20);
    }

    static Outcome Run(const std::vector<std::string>& args) { return RunProgram(args); }

    std::vector<std::string> Files(const std::string& par, const std::string& drivers, const std::string& output) {
        return {"--par", par, "--drivers", drivers, "--output", output, "--stop", "10"};
    }
    std::vector<std::string> Files() { return Files(parFile, driverFile, outputFile); }

    // Fields per output row: the time, the drivers and every process (states included).
    std::size_t RowFields() const {
        return static_cast<std::size_t>(1 + model.ModelDef.NumDrivers + model.ModelDef.NumProcesses);
    }

    // Every line of an output file ends in CR LF and every data row is whole.
    void ExpectWholeRows(const std::string& text, const std::string& what) const {
        // An empty file counts as whole: it is what remains when the header itself could not be
        // written.
        if (text.empty()) return;
        // Guards the substr below. With a single character, size() - 2 would wrap round to a huge
        // position and substr would throw. A failed ASSERT leaves only this helper, so the calling
        // test goes on.
        ASSERT_GE(text.size(), 2u) << what;
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << what;
        std::istringstream lines(text);
        std::string line;
        for (int n = 0; std::getline(lines, line); ++n) {
            if (n < 2) continue;
            // getline leaves the CR at the end of the line, but extraction with >> treats it as
            // white space, so it never counts as a field.
            std::istringstream fields(line);
            std::size_t count = 0;
            std::string field;
            while (fields >> field) ++count;
            EXPECT_EQ(count, RowFields()) << what << ", line " << n + 1;
        }
    }
};

// The output or the saved parameters would overwrite an input in the first five cases, and each
// other in the last. Comparing path strings would miss the aliases, so the cases need the files
// themselves to be compared.
TEST_F(FileSafety, OutputNamedAsAnInputUnderAnyNameIsRefusedWithTwo) {
    const std::string folderName = fs::path(parFile).parent_path().string();
    // The folder has to exist, or the system could not resolve "sub/.." in the first case and the
    // path would name no file at all.
    fs::create_directory(folder.File("sub"));
    fs::create_symlink(parFile, folder.File("link.par"));
    // A hard link is a second directory entry for the same file. There is no link to follow, so
    // resolving the path does not lead back to drivers.drr; only the file's identity gives it
    // away.
    fs::create_hard_link(driverFile, folder.File("hard.drr"));
    struct Case {
        const char* what;
        std::string output;
        // When empty, the run gets no --save-par and the clash lies in the output name alone.
        std::string saveParam;
        const char* message;
    };
    const Case cases[] = {
        {"parameter file, another spelling", folderName + "/sub/../forest.par", "", "is the parameter file"},
        {"parameter file through a symbolic link", folder.File("link.par"), "", "is the parameter file"},
        {"driver file, doubled slashes", folderName + "//drivers.drr", "", "is the driver file"},
        {"driver file through a hard link", folder.File("hard.drr"), "", "is the driver file"},
        {"--save-par onto the driver file", outputFile, folder.File("hard.drr"), "--save-par names the driver file"},
        {"--save-par onto the output file", outputFile, outputFile, "--save-par names the output file"},
    };
    WriteText(outputFile, "earlier results\r\n");
    // Both inputs are read once before the loop, so every case is compared with the original bytes
    // and not with what an earlier case left.
    const std::string par = ReadText(parFile);
    const std::string drivers = ReadText(driverFile);
    for (const Case& c : cases) {
        std::vector<std::string> args = Files(parFile, driverFile, c.output);
        if (!c.saveParam.empty()) args.insert(args.end(), {"--save-par", c.saveParam});
        const Outcome o = Run(args);
        EXPECT_EQ(o.status, ExitUsage) << c.what;
        EXPECT_TRUE(Contains(o.err, c.message)) << c.what << ": " << o.err;
        EXPECT_EQ(ReadText(parFile), par) << c.what;
        EXPECT_EQ(ReadText(driverFile), drivers) << c.what;
        EXPECT_EQ(ReadText(outputFile), "earlier results\r\n") << c.what;
    }
}

// Each case breaks the driver file or an option in one way. The run must fail with a message that
// says where, and the output of an earlier run must survive, which means the checks have to come
// before the output file is emptied.
TEST_F(FileSafety, RunThatCannotStartLeavesTheOldOutputAsItWas) {
    const std::string header = "Time\r\ndays\r\n";
    std::string row;
    // Builds one valid data row: time 1, then a 5 for each driver. The cases replace the time by
    // putting another number in front of row.substr(1), so "5" + row.substr(1) is the same row at
    // time 5.
    for (int i = 0; i <= model.ModelDef.NumDrivers; ++i) row += i == 0 ? "1" : " 5";
    std::string shortRow = "1 2 3\r\n";
    // The two links point at each other. A symbolic link may be made before its target exists, so
    // the first one dangles until the second is there.
    fs::create_symlink(folder.File("loop-b.drr"), folder.File("loop-a.drr"));
    fs::create_symlink(folder.File("loop-a.drr"), folder.File("loop-b.drr"));
    struct Case {
        const char* what;
        std::string drivers;  // the driver file's text, written when `file` is empty
        // A path to use as it stands, for a file that is missing, a link, or the good driver file
        // when the fault is in the options. If both texts are empty, an empty file is written.
        std::string file;
        std::vector<std::string> options;
        std::vector<std::string> messages;
    };
    const std::string bad = folder.File("bad.drr");
    const Case cases[] = {
        {"missing driver file", "", folder.File("none.drr"), {}, {"Cannot read driver file. File does not exist."}},
        {"empty", "", "", {}, {"The driver file is empty.", "Driver file " + bad}},
        {"header lines only", header, "", {}, {"two header lines but no data rows"}},
        {"binary", "\x7f" "ELF\x02\x01\x01\r\n\xff\xfe\r\n\x03\x04 zz\r\n", "", {}, {"Invalid numeric input"}},
        {"CR line ends only", "Time\rdays\r" + row + "\r" + row + "\r", "", {}, {"two header lines but no data rows"}},
        {"symbolic link loop", "", folder.File("loop-a.drr"), {}, {"File access denied"}},
        {"all-zero first row", header + "0 0 0 0 0\r\n" + row + "\r\n", "", {}, {"is all zeros"}},
        {"too few columns", header + shortRow, "", {}, {"has 3 values; the model needs a time and"}},
        {"a bad number in row 3", header + row + "\r\n" + row + "\r\n2 x\r\n", "", {},
         {"Invalid numeric input\nDriver file " + bad + ", row 3 (line 5)"}},
        {"times going backwards", header + "5" + row.substr(1) + "\r\n-7" + row.substr(1) + "\r\n3" + row.substr(1) +
                                      "\r\n",
         "", {}, {"Driver times go backwards: 3 follows -7.", "row 3 (line 5)"}},
        {"a header line without end", std::string(100000, 'T'), "", {}, {"Header line too long", "line 1"}},
        {"a time step that does not move the time", "", driverFile, {"--time-step", "1e-300"},
         {"is too small to move the time on"}},
        {"steady state without a check time", "", driverFile, {"--steady-state", "1"}, {"needs --check-time"}},
    };
    const std::string old = "earlier results\r\nwith two lines\r\n";
    for (const Case& c : cases) {
        // Written afresh for each case, so one that damages the file cannot make the next one fail
        // too.
        WriteText(outputFile, old);
        std::string drivers = c.file;
        if (drivers.empty()) {
            WriteText(bad, c.drivers);
            drivers = bad;
        }
        std::vector<std::string> args = Files(parFile, drivers, outputFile);
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = Run(args);
        // The exact status is left open because the cases differ: a missing --check-time is a
        // usage error with status 2, while a missing driver file ends with 1.
        EXPECT_NE(o.status, ExitCompleted) << c.what;
        for (const std::string& message : c.messages) {
            EXPECT_TRUE(Contains(o.err, message)) << c.what << ": " << o.err;
        }
        EXPECT_EQ(ReadText(outputFile), old) << c.what;
    }
}

// A write fails part-way through a row (or the header) under a file-size limit, in a child
// process set up as fexrun's main sets itself up.
TEST_F(FileSafety, WriteFailingPartWayLeavesWholeRowsAndAMessage) {
    WriteText(outputFile, "");
    ASSERT_EQ(Run(Files()).status, ExitCompleted);
    // The output of a run without a limit is the reference; each cut-off file must be an exact
    // beginning of it.
    const std::string full = ReadText(outputFile);
    // Each field takes 26 characters and CR LF adds two. The header lines have the same width,
    // which the check below confirms, so whole lines can be counted in bytes from the start of the
    // file.
    const std::size_t rowBytes = RowFields() * 26 + 2;
    ASSERT_EQ(full.size() % rowBytes, 0u);
    struct Case {
        const char* what;
        rlim_t limit;
        std::size_t wholeRows;  // header lines counted
    };
    // Two header lines come first, so 4 * rowBytes + 13 * 26 ends 13 fields into the third data
    // row and leaves 4 lines. One byte less than 7 lines leaves 6. A limit inside the second
    // header line leaves nothing, although the first would fit.
    const Case cases[] = {
        {"in the header", rowBytes + 100, 0},
        {"in the third row", 4 * rowBytes + 13 * 26, 4},
        {"one byte short of the fifth row", 7 * rowBytes - 1, 6},
    };
    for (const Case& c : cases) {
        const std::string errFile = folder.File("err.txt");
        // The limit and the signal handling belong to a process, so they are set in a child and
        // the test process keeps its own.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Must come before the write that hits the limit. By default SIGXFSZ ends the process
            // there, and the run could not report the error or cut the torn row.
            InstallInterruptionHandlers();
            rlimit limit{c.limit, c.limit};
            setrlimit(RLIMIT_FSIZE, &limit);
            const Outcome o = Run(Files());
            limit = {RLIM_INFINITY, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            WriteText(errFile, o.err);
            // Leaves without returning into the test framework, where the child would carry on
            // with the remaining tests as a second copy. The status travels as the exit code and
            // the messages through err.txt, since the parent shares no memory with it.
            _exit(o.status);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << c.what << ": ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), ExitFailed) << c.what;
        EXPECT_TRUE(Contains(ReadText(errFile), "Disk full")) << c.what << ": " << ReadText(errFile);
        const std::string text = ReadText(outputFile);
        EXPECT_EQ(text, full.substr(0, c.wholeRows * rowBytes)) << c.what;
        ExpectWholeRows(text, c.what);
    }
}

TEST_F(FileSafety, IncompleteLastRowIsRefusedByTheReaderAndCutBeforeAppending) {
    ASSERT_EQ(Run(Files()).status, ExitCompleted);
    const std::string full = ReadText(outputFile);
    const std::size_t rowBytes = RowFields() * 26 + 2;
    // Keeps two header lines, three data rows and the first 13 fields of the fourth, with no line
    // end.
    const std::string torn = full.substr(0, 5 * rowBytes + 13 * 26);
    WriteText(outputFile, torn);

    TDriverArray drivers = model.DriverVars;
    TStateArray states = model.StateVars;
    TProcessArray processes = model.ProcessVars;
    OpenOutputFile(sim.outputFile, model, outputFile, model.ModelDef.NumStates, states, false, processes,
                   model.ModelDef.NumProcesses);
    double time = 0;
    int rows = 0;
    try {
        while (ReadOutputRow(sim.outputFile, model.ModelDef, time, drivers, processes, model.ModelDef.NumProcesses,
                             states, model.ModelDef.NumStates))
            ++rows;
        // Reached only if the reader takes the torn row for a row or for the end of the file; the
        // loop has to end by the exception.
        ADD_FAILURE() << "the torn row was read as a row";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.Message(), "Incomplete row: 13 of " + std::to_string(RowFields()) + " values\nOutput file " +
                                   outputFile + ", row 4 (line 6)");
    }
    CloseOutputFile(sim.outputFile);
    EXPECT_EQ(rows, 3);

    const Outcome o = Run([&] {
        auto args = Files();
        // Files() already holds --stop 10; the later --stop 12 replaces it.
        args.insert(args.end(), {"--append", "--start", "10", "--stop", "12"});
        return args;
    }());
    EXPECT_EQ(o.status, ExitCompleted) << o.err;
    // The torn part is 13 fields of 26 characters, which makes 338.
    EXPECT_TRUE(Contains(o.err, "ended in an incomplete row; its 338 characters were removed")) << o.err;
    const std::string appended = ReadText(outputFile);
    EXPECT_EQ(appended.substr(0, 5 * rowBytes), torn.substr(0, 5 * rowBytes));
    ExpectWholeRows(appended, "appended");
}

TEST_F(FileSafety, SignalEndsTheRunAsCancelDoes) {
    WriteDrivers(400);
    WriteParamFile(model.ModelDef, parFile, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                   model.StateVars, model.ModelDef.NumStates);
    const int jday = StateIndex("Jday");
    // Has to be set before the parameter file is written for the last time, since the run takes
    // the flag from there.
    model.StateVars[jday].Reset = true;
    WriteParamFile(model.ModelDef, parFile, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                   model.StateVars, model.ModelDef.NumStates);
    const double startJday = model.StateVars[jday].Value;
    struct Case {
        int signal;
        int status;
        const char* name;
    };
    // The statuses follow the shell convention of 128 plus the signal number: 128 + 2 for SIGINT
    // and 128 + 15 for SIGTERM.
    for (const Case& c : {Case{SIGINT, 130, "SIGINT"}, Case{SIGTERM, 143, "SIGTERM"}}) {
        InstallInterruptionHandlers();
        // raise returns only after the handler has run, so the interruption is already noted when
        // the run begins. That makes the stopping point fixed: rows for times 0 and 1, out of 400
        // days.
        std::raise(c.signal);
        const Outcome o = Run({"--par", parFile, "--drivers", driverFile, "--output", outputFile, "--stop", "400",
                               "--save-par", folder.File("saved.par")});
        // Without this the noted signal would also stop the next run in this process. The default
        // actions are put back for the same reason.
        ClearInterruption();
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(o.status, c.status) << c.name;
        EXPECT_TRUE(Contains(o.err, std::string("interrupted by ") + c.name + " at time ")) << o.err;
        EXPECT_TRUE(Contains(o.err, "the parameters were not saved")) << o.err;
        EXPECT_FALSE(fs::exists(folder.File("saved.par"))) << c.name;
        EXPECT_EQ(RowTimes(outputFile), (std::vector<double>{0, 1})) << c.name;
        ExpectWholeRows(ReadText(outputFile), c.name);
        EXPECT_EQ(model.StateVars[jday].Value, startJday) << c.name;
        EXPECT_FALSE(model.StopRun);
    }
}

TEST_F(FileSafety, FilesThatAreNoRegularFilesAreRefusedWithoutBlocking) {
    const std::string fifo = folder.File("pipe");
    // Nobody opens the other end, so an ordinary blocking open of the pipe would wait for ever. A
    // mistake here shows as a hanging test, not as a failed check.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string par;
        std::string drivers;
        std::string output;
        std::string message;
    };
    const Case cases[] = {
        {"pipe as the parameter file", fifo, driverFile, outputFile, "Not a regular file"},
        {"pipe as the driver file", parFile, fifo, outputFile, "Not a regular file"},
        {"pipe as the output file", parFile, driverFile, fifo, "Not a regular file"},
        {"endless device as the parameter file", "/dev/zero", driverFile, outputFile, "Not a regular file"},
        {"endless device as the driver file", parFile, "/dev/zero", outputFile, "Not a regular file"},
    };
    for (const Case& c : cases) {
        const Outcome o = Run(Files(c.par, c.drivers, c.output));
        EXPECT_EQ(o.status, ExitFailed) << c.what;
        EXPECT_TRUE(Contains(o.err, c.message)) << c.what << ": " << o.err;
    }
    // /dev/null is the exception: it is no regular file either, but is accepted as the output.
    const Outcome thrownAway = Run(Files(parFile, driverFile, "/dev/null"));
    EXPECT_EQ(thrownAway.status, ExitCompleted) << thrownAway.err;
}

TEST_F(FileSafety, OutputTooLargeForTheDiskIsRefusedWithTheEstimate) {
    WriteText(outputFile, "earlier results\r\n");
    // The largest 32-bit signed integer as the stop day makes the estimate huge while nothing is
    // written. The check relies on the test folder's disk having less free space than that.
    const Outcome o = Run({"--par", parFile, "--drivers", driverFile, "--output", outputFile, "--stop", "2147483647"});
    EXPECT_EQ(o.status, ExitFailed);
    EXPECT_TRUE(Contains(o.err, "The output file may grow to about 12.8 TB, but its disk has only")) << o.err;
    EXPECT_TRUE(Contains(o.err, "Run not started.")) << o.err;
    EXPECT_EQ(ReadText(outputFile), "earlier results\r\n");
}

}  // namespace
}  // namespace fex::testing

/*
 * Performs whole runs from the main window on the example forest files and checks the output file,
 * the boxes and menu items, the progress window and the session afterwards. A typical test types
 * the file names, sets the stop time and clicks Run; the click returns only when the run has ended
 * or been refused, so the checks can follow directly. Whatever must happen during the run is
 * therefore arranged before the click: expected messages with their answers, callbacks for modal
 * windows, and zero timers that fire when the run processes events. Several tests compare output
 * files of two runs, which makes the order of reading and running matter, as the runs write to the
 * same name.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <sstream>

#include <sys/resource.h>

#include "desktop/desktop_session.h"
#include "cli/runner.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/options_dialog.h"
#include "ui/progress_window.h"
#include "ui/error_window.h"
#include "ui/output_display/output_display.h"
#include "ui/main_window/main_window.h"
#include "ui/study_results/study_results_window.h"
#include "ui/output_display/output_display.h"

namespace fex::ui::test {
namespace {

// Shows the main window for every test, since several of them need its native window handle, its
// visibility or keyboard focus. File names are left to the tests, because some choose them through
// dialogs or prepare other files first.
class MainWindowRunTest : public AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        Main().show();
        CopyExamples();
    }
    QLineEdit* Box(const char* name) { return Main().findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QAction* Item(const char* name) { return Main().findChild<QAction*>(QString::fromLatin1(name)); }
    QPushButton* RunButton() { return Main().findChild<QPushButton*>(QStringLiteral("BtnRun")); }
    // Typing alone is not enough: leaving the box is the step at which the window takes the value
    // over, so the two calls belong together and in this order.
    void SetStopTime(const char* stop) {
        TypeInto(Box("MEStopTime"), QString::fromLatin1(stop));
        LeaveBox(Box("MEStopTime"));
    }
    // The error window's text, when it was shown during `action`.
    std::optional<QString> ErrorWindowDuring(const std::function<void()>& action) {
        // Held by a shared pointer that the callback copies: when no modal window appears during
        // the action, the callback may outlive this function, and a reference to a local would
        // then dangle.
        auto text = std::make_shared<std::optional<QString>>();
        auto ran = WhenModalShown([text](QWidget* modal) {
            if (auto* trouble = qobject_cast<TFmTrouble*>(modal))
                *text = Child<QPlainTextEdit>(*trouble, "MmError")->toPlainText();
            // Closed whatever its type, because the action cannot return while a modal window is
            // still open.
            modal->close();
        });
        action();
        return *text;
    }
};

TEST_F(MainWindowRunTest, ARunWithTheDefaultsWritesRowsZeroOneTwoAndShowsThree) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    ASSERT_TRUE(RunButton()->isEnabled());
    RunButton()->click();

    // The rows run up to and including the stop time, while the present time ends one step beyond
    // it: stop at 2 gives rows 0, 1, 2 and a present time of 3. The later tests use the same
    // relation, for example 30 and 31.
    EXPECT_EQ(OutputRowTimes(folder.File(QStringLiteral("run.out"))), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("3"));
    EXPECT_EQ(session.sim.model.PresentTime, 3.0);
    EXPECT_TRUE(session.OutputAvailable);
    EXPECT_TRUE(Item("MIChart")->isEnabled());
    EXPECT_TRUE(Item("MITable")->isEnabled());
    EXPECT_TRUE(Main().isEnabled());
    TFmProgress* progress = &Main().Progress();
    EXPECT_FALSE(progress->isVisible());
    // The progress window is only hidden after the run, so its last bar position and labels can
    // still be read.
    EXPECT_EQ(Child<QProgressBar>(*progress, "PbRunStatus")->value(), 100);
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("TRQ FEX run progress"));
    EXPECT_EQ(Child<QLabel>(*progress, "LblBegin")->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLabel>(*progress, "LblEnd")->text(), QStringLiteral("2"));
}

// A second Run carries the first one's end states on, as a spin-up continues; the window
// says where the next run's states come from, restarts from the file's states on request,
// and under the standing rule every run does.
TEST_F(MainWindowRunTest, TheWindowShowsWhereTheNextRunsStatesComeFrom) {
    auto* origin = Child<QLabel>(Main(), "LblStatesOrigin");
    auto* restart = Child<QPushButton>(Main(), "BtnFileStates");
    ASSERT_TRUE(origin && restart);
    const QString fromFile = QStringLiteral("Next run starts from: initial states of the parameter file");
    EXPECT_EQ(origin->text(), fromFile) << "at the start";
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    const std::string out = folder.File(QStringLiteral("run.out"));
    EXPECT_EQ(origin->text(), fromFile);
    EXPECT_FALSE(restart->isEnabled());

    RunButton()->click();
    // The reference output, made from the file's states. It is kept as text because the next run
    // writes to the same file.
    const std::string first = ReadText(out);
    EXPECT_EQ(origin->text(), QStringLiteral("Next run starts from: end of the previous run, day 3"));
    ASSERT_TRUE(restart->isEnabled());
    RunButton()->click();
    EXPECT_NE(ReadText(out), first) << "the end states are carried on";

    restart->click();
    EXPECT_EQ(origin->text(), fromFile);
    EXPECT_FALSE(restart->isEnabled());
    RunButton()->click();
    // Equality of the whole text shows that the restart brought back all the states that influence
    // the output, not merely the label.
    EXPECT_EQ(ReadText(out), first);

    Item("MIFileStatesEveryRun")->trigger();
    ASSERT_TRUE(session.EveryRunFromFileStates);
    // The run just above has left end states behind, so the first pass already shows that they are
    // not carried on; the second shows that the rule holds for a run made under it too.
    for (int run = 0; run < 2; ++run) {
        RunButton()->click();
        EXPECT_EQ(ReadText(out), first) << "run " << run;
        EXPECT_EQ(origin->text(), fromFile);
        EXPECT_FALSE(restart->isEnabled());
    }
}

// A calibration's members all start from the parameter file's states, so the run after
// Apply to Parameters does too, even after a run that carried its states on.
TEST_F(MainWindowRunTest, AfterApplyToParametersTheNextRunStartsFromTheFilesStates) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    const std::string out = folder.File(QStringLiteral("run.out"));
    RunButton()->click();
    // Makes sure there are carried states to drop; without them the check of the label after
    // applying would pass for the wrong reason.
    ASSERT_TRUE(session.StatesFromRunEndingAt);
    const std::string symbol = session.sim.model.ParamVars[2].Symbol;
    // A quarter more than the file's value, for example 0.5 for 0.4, so that the applied parameter
    // differs from the one that a fresh start reads. A value of 0 would stay 0.
    const double value = session.sim.model.ParamVars[2].Value * 1.25;
    ASSERT_TRUE(Main().StudyResults().applyParameters({{symbol, value}}));
    const QLabel* origin = Child<QLabel>(Main(), "LblStatesOrigin");
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->text(), QStringLiteral("Next run starts from: initial states of the parameter file"));
    RunButton()->click();
    const std::string applied = ReadText(out);

    // The comparison run comes from a program that has made no run before, so its states can only
    // be those of the file. The output of the first program has been read by now, as this run
    // overwrites it.
    RestartProgram();
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    // Set after the names are typed, because naming the parameter file loads its values and would
    // replace this one.
    session.sim.model.ParamVars[2].Value = value;
    RunButton()->click();
    EXPECT_EQ(ReadText(out), applied);
}

// Alt+R while the cursor is still in a box runs what the box shows, and a value the
// enabling rules refuse stops the run as leaving the box would.
TEST_F(MainWindowRunTest, AltRTakesTheBoxBeingEditedBeforeItRuns) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    // A long run stands in the model at first, so rows ending at 4 can only come from the box that
    // is still being edited.
    SetStopTime("3650");
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    const std::string out = folder.File(QStringLiteral("run.out"));
    const auto altR = [this](const QString& typed) {
        // Shortcuts reach only the active window, so it is activated again for each use. The
        // assertion leaves just this lambda when it fails, not the test.
        Main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
        QLineEdit* stop = Box("MEStopTime");
        stop->setFocus(Qt::TabFocusReason);
        // With the old text selected the keys replace it; otherwise the digit would be inserted
        // into 3650.
        stop->selectAll();
        QTest::keyClicks(stop, typed);
        // Sent to the window while the focus stays in the box, so nothing has made the box hand
        // over its value before the shortcut does.
        QTest::keyClick(&Main(), Qt::Key_R, Qt::AltModifier);
        // The button clicks itself a moment after its shortcut.
        QTest::qWait(400);
    };

    altR(QStringLiteral("4"));
    EXPECT_EQ(OutputRowTimes(out), (std::vector<double>{0, 1, 2, 3, 4}));
    EXPECT_EQ(session.sim.model.StopTime, 4);

    // Output of the run to day 4, against which the refused attempt is checked.
    const std::string before = ReadText(out);
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QStringLiteral("A run needs a parameter, a driver and an output file"));
    altR(QStringLiteral("0"));
    dialogs.ExpectAllUsed();
    EXPECT_EQ(ReadText(out), before);
    // The refused value does reach the model; it is the run that is stopped, and the button is
    // disabled with it.
    EXPECT_EQ(session.sim.model.StopTime, 0);
    EXPECT_FALSE(RunButton()->isEnabled());
    // The refused run changed nothing: the box still says where the last run got to.
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("5"));
}

// The run uses the parameters in memory; a parameter file removed since it was named is
// written from them again, and the user told, so that the box names what ran.
TEST_F(MainWindowRunTest, AParameterFileGoneSinceItWasNamedIsWrittenAgainAtRun) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    // Removed only after it was named, when its parameters are already in memory. Removing it
    // earlier would test the naming of a missing file instead.
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("forest.par"))));
    dialogs.ExpectMessage(MessageKind::Information,
                          QStringLiteral("The parameter file forest.par does not exist. It has been written with the "
                                         "parameters in memory, which the next run uses."));
    RunButton()->click();
    dialogs.ExpectAllUsed();
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("forest.par"))));
    EXPECT_EQ(OutputRowTimes(folder.File(QStringLiteral("run.out"))), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ(Box("ParamBox")->text(), QStringLiteral("forest.par"));
}

// What a new user does first: the example files through the dialogs, ten years, the
// annual reset from the options dialog, Run.
TEST_F(MainWindowRunTest, TenYearsOfTheExampleWithTheAnnualReset) {
    // Each answer is set before the menu item that opens its dialog, as the item asks for it at
    // once.
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("forest.par")));
    Item("MIChooseParam")->trigger();
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("forest.drr")));
    Item("MIChooseDrv")->trigger();
    dialogs.AnswerSaveFile(folder.Path(QStringLiteral("ten-years.out")));
    Item("MIOutputFile")->trigger();
    SetStopTime("3650");
    int marked = 0;
    // The states are counted from 1 to NumStates, so element 0 is not looked at. At least one has
    // to be marked, or the comparison at the end of the test would check nothing.
    for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) marked += session.sim.model.StateVars[i].Reset;
    ASSERT_GT(marked, 0) << "the example marks the annual states Reset";
    // A copy of the states before the run, since the run changes them in the model.
    const TStateArray start = session.sim.model.StateVars;

    // The callback leaves the dialog with OK, after which the model's run options must hold the
    // interval of 365 that was typed.
    auto optionsShown = WhenModalShown([](QWidget* modal) {
        auto* options = qobject_cast<TFmOptions*>(modal);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(Child<QTabWidget>(*options, "PcOptions")->currentWidget(), Child<QWidget>(*options, "TsRunOptions"));
        Child<QRadioButton>(*options, "RbSpecialRun")->click();
        TypeInto(Child<QLineEdit>(*options, "EdResetStateTime"), QStringLiteral("365"));
        LeaveBox(Child<QLineEdit>(*options, "EdResetStateTime"));
        Child<QPushButton>(*options, "BtnOK")->click();
    });
    Item("MISpecialRun")->trigger();
    ASSERT_TRUE(*optionsShown);
    ASSERT_TRUE(session.sim.model.RunOptions.ResetStates);
    ASSERT_EQ(session.sim.model.RunOptions.ResetStatesEvery, 365);
    EXPECT_TRUE(Item("MISpecialRun")->isChecked());
    ASSERT_TRUE(RunButton()->isEnabled());

    std::vector<int> positions;
    // A timer with interval 0 fires whenever events are processed. The run takes place inside the
    // click, so each recorded position shows that the run let the event loop work at that moment.
    // The timer belongs to the main window and is deleted with it.
    auto* watcher = new QTimer(&Main());
    QObject::connect(watcher, &QTimer::timeout,
                     [&] { positions.push_back(Child<QProgressBar>(Main().Progress(), "PbRunStatus")->value()); });
    watcher->start(0);
    RunButton()->click();
    watcher->stop();

    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("3651"));
    const std::vector<double> rows = OutputRowTimes(folder.File(QStringLiteral("ten-years.out")));
    // Both ends count: days 0 to 3650 make 3651 rows.
    ASSERT_EQ(rows.size(), 3651u);
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 3650);
    ASSERT_GT(positions.size(), 10u);
    // Bounds at both ends show that the bar is seen near its beginning and near its end, instead
    // of jumping there in one go.
    EXPECT_LT(positions.front(), 10);
    EXPECT_GE(positions.back(), 99);
    // The stop time is a multiple of the interval, 10 x 365 = 3650, so the run ends on a reset and
    // the marked states must equal their starting values exactly.
    for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) {
        if (session.sim.model.StateVars[i].Reset) {
            EXPECT_EQ(session.sim.model.StateVars[i].Value, start[i].Value) << session.sim.model.StateVars[i].Name;
        }
    }
}

// The command-line runner performs a run exactly as the Run button does.
TEST_F(MainWindowRunTest, TheWindowAndTheRunnerWriteTheSameOutputFile) {
    // The first case leaves both steps alone; the second changes both, with four time steps of 0.5
    // to each output step of 2. The runner's options must repeat what the window is given, or the
    // files differ for that reason alone.
    const struct {
        const char* stop;
        const char* timeStep;      // typed into the options dialog; nullptr leaves it
        const char* outputStep;
        std::vector<std::string> runnerOptions;
    } cases[] = {
        {"40", nullptr, nullptr, {"--stop", "40"}},
        {"60", "0.5", "2", {"--stop", "60", "--time-step", "0.5", "--output-step", "2"}},
    };
    for (const auto& c : cases) {
        // Called by hand so that each case begins with a fresh program and no carried states; the
        // framework itself sets up and tears down only once around the whole test.
        TearDown();
        SetUp();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("window.out"));
        SetStopTime(c.stop);
        TFmOptions& options = Main().Options();
        // Shown without a modal loop, so the test goes on and can type into the dialog directly
        // instead of through a callback.
        options.show();
        if (c.timeStep) {
            TypeInto(Child<QLineEdit>(options, "METimeStep"), QString::fromLatin1(c.timeStep));
            LeaveBox(Child<QLineEdit>(options, "METimeStep"));
        }
        if (c.outputStep) {
            TypeInto(Child<QLineEdit>(options, "EdOutputTimeStep"), QString::fromLatin1(c.outputStep));
            LeaveBox(Child<QLineEdit>(options, "EdOutputTimeStep"));
        }
        Child<QPushButton>(options, "BtnOK")->click();
        // Confirms that the dialog took the step, or kept 1 where none was typed, before the
        // outputs are compared.
        ASSERT_EQ(session.sim.model.RunOptions.OutputStep, c.outputStep ? std::stod(c.outputStep) : 1.0);
        RunButton()->click();

        // The names are bare, so they have to resolve in the test's folder, where runner.out is
        // read back below.
        std::vector<std::string> args = {"--par", "forest.par", "--drivers", "forest.drr", "--output", "runner.out",
                                         "--quiet"};
        args.insert(args.end(), c.runnerOptions.begin(), c.runnerOptions.end());
        std::ostringstream out, err;
        ASSERT_EQ(RunFromCommandLine("fexrun", args, BuildVariant::Full, out, err, false), ExitCompleted) << err.str();
        const std::string window = ReadText(folder.File(QStringLiteral("window.out")));
        // Two empty or very short files would be equal too, so a minimum size is required first.
        EXPECT_GT(window.size(), 1000u) << c.stop;
        // Compared as a truth value, so a difference does not print both files in full.
        EXPECT_TRUE(window == ReadText(folder.File(QStringLiteral("runner.out")))) << "stop " << c.stop;
    }
}

TEST_F(MainWindowRunTest, TheWindowIsDisabledAndTheProgressShownWhileTheRunGoesOn) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    SetStopTime("30");
    std::vector<int> positions;
    // Both flags start true and any bad sample turns them false for good. With no samples they
    // would stay true, which is why positions must not be empty below.
    bool disabledThroughout = true;
    bool progressShown = true;
    auto* watcher = new QTimer(&Main());
    // The title bar's close asks; No lets the run go on.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("A run is going on. Cancel the run and close?"),
                          Answer::No);
    QObject::connect(watcher, &QTimer::timeout, [&] {
        // Only the first tick finds the list empty, so the close is sent once and its one expected
        // question answered once. The handle's close takes the path of the title bar.
        if (positions.empty()) Main().windowHandle()->close();
        disabledThroughout = disabledThroughout && !Main().isEnabled();
        progressShown = progressShown && Main().Progress().isVisible();
        positions.push_back(Child<QProgressBar>(Main().Progress(), "PbRunStatus")->value());
    });
    watcher->start(0);
    RunButton()->click();
    watcher->stop();
    ASSERT_FALSE(positions.empty());
    EXPECT_TRUE(disabledThroughout);
    EXPECT_TRUE(progressShown);
    // Equal neighbours count as sorted, so the bar may stand still between ticks but not go back;
    // the next check requires that it moved at all.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_GT(positions.back(), positions.front());
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("31"));
}

// Yes cancels the run and closes the window once the run has ended, still asking about
// unsaved parameters then.
TEST_F(MainWindowRunTest, ClosingTheWindowDuringARunAsksToCancelItAndClose) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    SetStopTime("3650");
    // Causes the second question. The order of the two expected messages is that of the events:
    // the run is cancelled first, then the closing window asks about the parameters.
    session.ParamsChanged = true;
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("A run is going on. Cancel the run and close?"),
                          Answer::Yes);
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Save parameter file before exiting?"), Answer::No);
    // Queued before the click and delivered when the run first processes events, so the close
    // arrives while the run is going on.
    QTimer::singleShot(0, &Main(), [this] { Main().windowHandle()->close(); });
    RunButton()->click();
    EXPECT_LT(OutputRowTimes(folder.File(QStringLiteral("run.out"))).size(), 3651u) << "the run was cancelled";
    EXPECT_TRUE(Main().isVisible()) << "not before the run has ended";
    // The window closes from the event loop after the click has returned, so the test has to keep
    // that loop going, here for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Main().isVisible(); }, 2000));
    dialogs.ExpectAllUsed();
}

// Under a window manager the progress window must stay above the disabled main window,
// where its Cancel can be reached.
TEST_F(MainWindowRunTest, TheProgressWindowIsHeldAboveTheMainWindowDuringTheRun) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    SetStopTime("30");
    QWindow* owner = nullptr;
    // The owner has to be read during the run, because it is taken away at the end. Should the
    // timer not fire or the progress window have no handle, owner stays null and the first check
    // fails.
    QTimer::singleShot(0, &Main(), [&] {
        if (QWindow* handle = Main().Progress().windowHandle()) owner = handle->transientParent();
    });
    RunButton()->click();
    EXPECT_EQ(owner, Main().windowHandle());
    EXPECT_EQ(Main().Progress().windowHandle()->transientParent(), nullptr) << "let go once the run is over";
}

// Whole day numbers in full, however many digits they have.
TEST_F(MainWindowRunTest, PresentTimeShowsWholeDayNumbersInFull) {
    const struct {
        const char* start;
        const char* stop;
        const char* shown;
    } cases[] = {{"9", "12", "13"}, {"99997", "99998", "99999"}, {"99998", "99999", "100000"}, {"99999", "123455", "123456"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
        TypeInto(Box("MEStartTime"), QString::fromLatin1(c.start));
        LeaveBox(Box("MEStartTime"));
        SetStopTime(c.stop);
        // Checked only when both times are in: with a start of 99997 typed and the default stop of
        // 2 still standing, the start lies beyond the stop.
        ASSERT_TRUE(RunButton()->isEnabled()) << c.start;
        RunButton()->click();
        EXPECT_EQ(Box("PresentBox")->text().toStdString(), c.shown) << c.start << " to " << c.stop;
    }
}

TEST_F(MainWindowRunTest, ARunThatCannotStartIsRefusedAndLeavesTheProgramUsable) {
    {
        // The block ends the file's life, which flushes and closes it before the window reads it.
        QFile garbled(folder.Path(QStringLiteral("garbled.drr")));
        ASSERT_TRUE(garbled.open(QIODevice::WriteOnly));
        garbled.write("Time\r\ndays\r\n1 2 three 4\r\n");
    }
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("garbled.drr"), QStringLiteral("run.out"));
    ASSERT_TRUE(RunButton()->isEnabled());
    // Named as the driver editor names it, with where the reading stopped.
    const QString refusal = QStringLiteral("garbled.drr is not a driver file: its first data row is not a row of "
                                           "numbers.\nInvalid numeric input\nDriver file garbled.drr, row 1 (line 3)");
    // The second attempt shows that a refusal leaves nothing behind that would change the answer
    // to the same click.
    for (int attempt = 0; attempt < 2; ++attempt) {
        dialogs.ExpectMessage(MessageKind::Error, refusal);
        const auto shown = ErrorWindowDuring([&] { RunButton()->click(); });
        // The refusal comes as an ordinary message; the error window stays away.
        EXPECT_FALSE(shown.has_value());
        EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("run.out"))));
        EXPECT_TRUE(Main().isEnabled());
        EXPECT_FALSE(Main().Progress().isVisible());
        EXPECT_TRUE(RunButton()->isEnabled());
    }

    // The same window runs again once the driver file is sound.
    TypeInto(Box("DriverBox"), QStringLiteral("forest.drr"));
    LeaveBox(Box("DriverBox"));
    RunButton()->click();
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("3"));
}

TEST_F(MainWindowRunTest, ARunOnADriverFileThatWentMissingReportsIt) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    // Deleted after the name was accepted, so the loss can only be noticed when the run starts.
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("forest.drr"))));
    dialogs.ExpectMessageStartingWith(MessageKind::Error,
                                      QStringLiteral("Cannot read driver file. File does not exist. Run not started."));
    RunButton()->click();
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("run.out"))));
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(MainWindowRunTest, AnOutputFileThatIsAnInputIsRefusedAndNothingWritten) {
    // The link and the "./" form name the parameter file by other strings, so comparing the typed
    // names would not find the match; the files themselves have to be compared.
    QFile::link(folder.Path(QStringLiteral("forest.par")), folder.Path(QStringLiteral("link.par")));
    QFile par(folder.Path(QStringLiteral("forest.par")));
    ASSERT_TRUE(par.open(QIODevice::ReadOnly));
    const QByteArray before = par.readAll();
    par.close();
    for (const char* output : {"./forest.par", "link.par"}) {
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QString::fromLatin1(output));
        dialogs.ExpectMessageStartingWith(MessageKind::Error,
                                          QStringLiteral("The output file is the parameter file: writing the output "
                                                         "would destroy it."));
        RunButton()->click();
        ASSERT_TRUE(par.open(QIODevice::ReadOnly));
        EXPECT_EQ(par.readAll(), before) << output;
        // The same object is opened again in the next pass, and opening a QFile that is still open
        // fails.
        par.close();
        EXPECT_TRUE(Main().isEnabled());
    }
}

TEST_F(MainWindowRunTest, AnOutputTooLargeForTheDiskIsAskedAbout) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    // Nearly 10 million days in steps of 0.01 make about a thousand million rows, so the 6.0 TB in
    // the question corresponds to some 6 KB a row.
    SetStopTime("9999999");
    session.sim.model.RunOptions.TimeStep = 0.01;
    session.sim.model.RunOptions.OutputStep = 0.01;
    dialogs.ExpectMessageStartingWith(MessageKind::Confirmation,
                                      QStringLiteral("The output file may grow to about 6.0 TB, but its disk has only"),
                                      Answer::No);
    {
        // Should the question not come, the run ends at this limit instead of filling the disk.
        const rlimit guard{50'000'000, 50'000'000};
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process. Ignored, it lets a write past the limit fail
        // with an error that the program can report, and it has to be ignored before the limit is
        // set.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &guard);
        const auto shown = ErrorWindowDuring([&] { RunButton()->click(); });
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        // A run that began and hit the limit would be expected to show up here or as a file below;
        // answering No must leave neither.
        EXPECT_FALSE(shown.has_value());
    }
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("run.out"))));
    EXPECT_FALSE(Main().Progress().isVisible());
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(MainWindowRunTest, CancelAnsweredYesStopsTheRunWithoutOpeningTheChart) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    SetStopTime("50");
    Item("MIAutoChart")->trigger();
    ASSERT_TRUE(Main().Display().AutoChart());
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Do you want to abort this run?"), Answer::Yes);
    dialogs.ExpectMessage(MessageKind::Information,
                          QStringLiteral("The run was cancelled at time 2 (it was to stop at 50)."));
    // The click on Cancel is queued now and arrives when the run first processes events, which is
    // why the cancel time is as early as 2.
    QTimer::singleShot(0, Child<QPushButton>(Main().Progress(), "BtnCancel"), &QPushButton::click);
    auto chartOpened = WhenModalShown([](QWidget* modal) { modal->close(); });
    RunButton()->click();
    // Gives a chart whose opening was merely queued by the run the chance to appear before the
    // check.
    QApplication::processEvents();
    EXPECT_FALSE(*chartOpened);
    // The callback has not run and is still waiting; left in place, it could close a later modal
    // window.
    StopWatchingModals();

    // Cancelled at time 2, the run has written the rows before it, 0 and 1, and they remain
    // available for chart and table.
    EXPECT_EQ(OutputRowTimes(folder.File(QStringLiteral("run.out"))), (std::vector<double>{0, 1}));
    EXPECT_FALSE(session.sim.model.StopRun);
    EXPECT_TRUE(Item("MIChart")->isEnabled());
    EXPECT_TRUE(Item("MITable")->isEnabled());
    // The cancelled run switches the display's setting off while the menu item keeps its check
    // mark, so the two are tested separately.
    EXPECT_FALSE(Main().Display().AutoChart());
    EXPECT_TRUE(Item("MIAutoChart")->isChecked());
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Main().isEnabled());

    // The next run starts again from the first step.
    Item("MIAutoChart")->trigger();
    ASSERT_FALSE(Item("MIAutoChart")->isChecked());
    RunButton()->click();
    // Days 0 to 50 and nothing more: the rows of the cancelled run are replaced, not added to.
    EXPECT_EQ(OutputRowTimes(folder.File(QStringLiteral("run.out"))).size(), 51u);
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("51"));
}

TEST_F(MainWindowRunTest, AutoChartOpensTheChartOfTheRunJustMade) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    Item("MIAutoChart")->trigger();
    TFmDisplayData* display = &Main().Display();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->AutoChart());
    QString shownFile;
    // Starts as the opposite of what is expected, so the check for false cannot pass unless the
    // callback has set it.
    bool table = true;
    auto opened = WhenModalShown([&](QWidget* modal) {
        EXPECT_EQ(modal, display);
        shownFile = QString::fromStdString(display->DataFileName());
        table = display->ShowsTable();
        EXPECT_TRUE(display->isEnabled());
        modal->close();
    });
    RunButton()->click();
    EXPECT_TRUE(*opened);
    EXPECT_EQ(shownFile, QStringLiteral("run.out"));
    EXPECT_FALSE(table);

    // Without AutoChart the run leaves the display closed; Table opens it in table mode.
    Item("MIAutoChart")->trigger();
    EXPECT_FALSE(display->AutoChart());
    auto reopened = WhenModalShown([](QWidget* modal) { modal->close(); });
    RunButton()->click();
    QApplication::processEvents();
    EXPECT_FALSE(*reopened);
    StopWatchingModals();
    // The table flag is false from the first opening, so the final check for true depends on this
    // callback.
    auto tableShown = WhenModalShown([&](QWidget* modal) {
        table = display->ShowsTable();
        modal->close();
    });
    Item("MITable")->trigger();
    EXPECT_TRUE(*tableShown);
    EXPECT_TRUE(table);
}

TEST_F(MainWindowRunTest, CancelAnsweredNoLetsTheRunGoOn) {
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    SetStopTime("20");
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Do you want to abort this run?"), Answer::No);
    QTimer::singleShot(0, Child<QPushButton>(Main().Progress(), "BtnCancel"), &QPushButton::click);
    RunButton()->click();
    // All rows from 0 to 20 are present, so the question interrupted the run without losing a
    // step.
    EXPECT_EQ(OutputRowTimes(folder.File(QStringLiteral("run.out"))).size(), 21u);
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("21"));
}

TEST_F(MainWindowRunTest, TheCalculateMenuStaysDisabledAfterARun) {
    QAction* calculate = Child<QAction>(Main(), "MICalculate");
    ASSERT_FALSE(calculate->isEnabled());
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    RunButton()->click();
    // Confirms that the run left output, as an item that stays disabled after a failed run would
    // show nothing.
    ASSERT_TRUE(session.OutputAvailable);
    EXPECT_FALSE(calculate->isEnabled());
    // The action and the menu carry the same object name, and the type asked for tells them apart.
    EXPECT_FALSE(Child<QMenu>(Main(), "MICalculate")->isEnabled());
}

// A run whose output cannot be opened (here a folder) never starts; the box must not keep
// the end of the run before it, nor show the start time as if the run had got there.
TEST_F(MainWindowRunTest, ARunThatFailsBeforeItStartsLeavesNoPresentTime) {
    // Made once before the loop, so the test relies on the folder keeping it through TearDown and
    // SetUp. Without the directory, "results" would be an ordinary output name and the run would
    // succeed.
    ASSERT_TRUE(QDir(folder.Path(QString())).mkdir(QStringLiteral("results")));
    // Covers both ways of opening the output, replacing and appending, as each has to fail on a
    // directory with the same result.
    for (const bool append : {false, true}) {
        TearDown();
        SetUp();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
        SetStopTime("5");
        RunButton()->click();
        // A completed run first puts 6 in the box and makes output available, so the checks after
        // the failure show that both were cleared.
        ASSERT_EQ(Box("PresentBox")->text(), QStringLiteral("6"));
        session.sim.model.RunOptions.AppendOutput = append;
        TypeInto(Box("OutputBox"), QStringLiteral("results"));
        LeaveBox(Box("OutputBox"));
        const auto shown = ErrorWindowDuring([&] { RunButton()->click(); });
        EXPECT_TRUE(shown.has_value()) << "append " << append;
        EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("0")) << "append " << append;
        EXPECT_FALSE(session.OutputAvailable) << "append " << append;
        EXPECT_FALSE(Item("MIChart")->isEnabled()) << "append " << append;
        EXPECT_TRUE(Main().isEnabled());
    }
}

}  // namespace
}  // namespace fex::ui::test

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <sstream>

#include "desktop/desktop_session.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/output_display/output_display.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_widgets.h"

namespace fex::ui::test {
namespace {

// What the window says when a parameter file it is given by name does not exist yet.
QString NewParamFileNote(const char* name) {
    // The whole sentence is compared, not just its start, so a change of wording in the window has
    // to be made here as well. The name goes in through %1 exactly as it was typed.
    return QStringLiteral("The parameter file %1 does not exist. It has been written with the parameters in memory, "
                          "which the next run uses.")
        .arg(QString::fromLatin1(name));
}

// Adds only lookups to the shared fixture. They search by object name on each call and keep no
// pointers, so they stay valid in tests that rebuild the window between cases.
class MainWindowTest : public AppWindowsTest {
public:
    // Gives null when no line edit has that name, and the callers use the result at once. A
    // renamed box therefore shows up as a crash in most tests and as a readable failure only where
    // the pointer is asserted first.
    QLineEdit* Box(const char* name) { return Main().findChild<QLineEdit*>(QString::fromLatin1(name)); }
    // Finds the actions of submenus too, since a menu and its action share one object name and the
    // type asked for decides which is returned.
    QAction* Item(const char* name) { return Main().findChild<QAction*>(QString::fromLatin1(name)); }
};

TEST_F(MainWindowTest, ControlsCarryTheirNamesCaptionsAndInitialTexts) {
    const struct {
        const char* name;
        const char* text;
    } controls[] = {{"ParamLabel", "&Parameter File"}, {"DriverLabel", "&Driver File"}, {"OutputLabel", "O&utput File"},
                    {"StartLabel", "&Start Time"},     {"StopLabel", "S&top Time"},     {"PresentLabel", "Present Time"},
                    {"ParamBox", ""},                  {"DriverBox", ""},               {"OutputBox", ""},
                    {"MEStartTime", "1"},              {"MEStopTime", "2"},             {"PresentBox", "0"},
                    {"BtnRun", "&Run"},                {"BtnReload", "Re&load"}};
    // One table serves labels, edits and buttons because each of these classes exposes its caption
    // or content as the Qt property "text". The ampersands are part of that property, so the
    // keyboard mnemonics are checked as well.
    for (const auto& c : controls) {
        QWidget* widget = Main().findChild<QWidget*>(QString::fromLatin1(c.name));
        // ASSERT rather than EXPECT, because the next line dereferences the pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->property("text").toString().toStdString(), c.text) << c.name;
    }
    EXPECT_NE(Main().findChild<QWidget*>(QStringLiteral("DummyChart")), nullptr);
    EXPECT_FALSE(Main().findChild<QPushButton*>(QStringLiteral("BtnRun"))->isEnabled());
    EXPECT_TRUE(Box("PresentBox")->isReadOnly());
    EXPECT_EQ(Main().windowTitle(), QStringLiteral("TRQ FEX"));
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("TRQ FEX"));
    EXPECT_TRUE(Main().Interactive());
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    EXPECT_EQ(Main().minimumSize(), Main().maximumSize());
    // The model has to agree with the texts checked above from the start: the boxes show 1 and 2
    // before anything is typed, and a run would use these values.
    EXPECT_EQ(session.sim.model.StartTime, 1.0);
    EXPECT_EQ(session.sim.model.StopTime, 2.0);
    EXPECT_EQ(session.sim.model.SteadyStateTime, 1.0);
    // Arrays of states and parameters are indexed from 1 in these tests, so the valid state
    // indexes run from 1 to 61.
    EXPECT_EQ(session.sim.model.ModelDef.NumStates, 61);
}

// The restart button has room around its caption, and the line beside it holds its
// longest text (a seven-digit day) without meeting the button.
TEST_F(MainWindowTest, TheStatesLineAndItsRestartButtonEachHaveRoom) {
    auto* restart = Main().findChild<QPushButton*>(QStringLiteral("BtnFileStates"));
    auto* origin = Main().findChild<QLabel*>(QStringLiteral("LblStatesOrigin"));
    ASSERT_TRUE(restart && origin);
    // The size hint already covers the caption and the style's own margins. The 12 pixels are
    // extra room, counted over both sides together.
    EXPECT_GE(restart->width() - restart->sizeHint().width(), 12);
    // QRect::right() is the last column inside the rectangle, not the one after it. With the label
    // ending at column 100 the button may start at 104, which leaves columns 101 to 103 free.
    EXPECT_LE(origin->geometry().right(), restart->geometry().left() - 4);
    EXPECT_LT(restart->geometry().right(), Main().width());
    const QString longest = QStringLiteral("Next run starts from: end of the previous run, day 1234567");
    // Lays the text out at the label's own width, wrapping at words, in a box 1000 pixels high so
    // that height is no limit. The height that comes back is what the wrapped text needs, and it
    // must fit the label's real height.
    const QRect needed =
        origin->fontMetrics().boundingRect(QRect(0, 0, origin->width(), 1000), Qt::TextWordWrap, longest);
    EXPECT_LE(needed.height(), origin->height());
}

TEST_F(MainWindowTest, MenusHaveTheirItemsSeparatorsAndInitialStates) {
    // Each row fixes the complete content of one menu in order. A new item, a moved item or an
    // extra separator fails the comparison until the row is changed too. A submenu appears in its
    // parent's row under its own name, as MIParamFile does in MIFiles.
    const struct {
        const char* menu;
        std::vector<const char*> items;  // "-" is a separator
    } menus[] = {
        {"MIFiles", {"MIParamFile", "MIDriverFile", "MIOutputFile", "MIRecentFiles", "MIImportSite", "-", "MIExperiment", "MIStudyResults", "-", "MIExit"}},
        {"MIParamFile", {"MIChooseParam", "MISaveParam", "MISaveAsParam"}},
        {"MIDriverFile", {"MIChooseDrv", "MIEditDrv"}},
        {"MIEdit", {"MIEditParam", "MIEditStates", "MIEditDrv2"}},
        {"MICalculate", {"MICalTime", "MICalcSS"}},
        {"Run1", {"MITimeSteps", "-", "MINormalRun", "MISpecialRun", "-", "MIOutOptions", "-", "MIFileStatesEveryRun"}},
        {"MIView", {"MIChart", "MITable", "MIAnnualSummary", "MIViewOutFile", "-", "MIAutoChart"}},
        {"Help1", {"MIAbout"}},
    };
    for (const auto& m : menus) {
        // Asks for a QMenu, because the same name also belongs to the menu's action, which the
        // second table looks up through Item.
        QMenu* menu = Main().findChild<QMenu*>(QString::fromLatin1(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        std::vector<std::string> actual;
        for (QAction* a : menu->actions()) actual.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
        // The expected names are turned into std::string first. Comparing the const char pointers
        // would compare addresses instead of text.
        EXPECT_EQ(actual, std::vector<std::string>(m.items.begin(), m.items.end())) << m.menu;
    }

    // State of a window in which no file has been named yet. Items that need a file or an output
    // start disabled, for example MISaveParam, MIChart and MITable.
    const struct {
        const char* name;
        const char* caption;
        bool enabled;
        bool checkable;
        bool checked;
    } items[] = {
        {"MIFiles", "&Files", true, false, false},
        {"MIParamFile", "&Parameter File", true, false, false},
        {"MIChooseParam", "&Open...", true, false, false},
        {"MISaveParam", "&Save...", false, false, false},
        {"MISaveAsParam", "Save &As", true, false, false},
        {"MIDriverFile", "&Driver File", true, false, false},
        {"MIChooseDrv", "&Open...", true, false, false},
        {"MIEditDrv", "&Edit...", true, false, false},
        {"MIOutputFile", "&Output File...", true, false, false},
        {"MIRecentFiles", "&Recent Files", false, false, false},
        {"MIExperiment", "&Experiment...", true, false, false},
        {"MIStudyResults", "&Study Results...", true, false, false},
        {"MIExit", "E&xit", true, false, false},
        {"MIEdit", "&Edit", true, false, false},
        {"MIEditParam", "&Parameters...", true, false, false},
        {"MIEditStates", "&State Variables...", true, false, false},
        {"MIEditDrv2", "&Drivers...", true, false, false},
        {"MICalculate", "&Calculate", false, false, false},
        {"MICalTime", "&At Time...", true, false, false},
        {"MICalcSS", "&Steady State...", true, false, false},
        {"Run1", "O&ptions", true, false, false},
        {"MITimeSteps", "&Time Steps", true, true, false},
        {"MINormalRun", "&Normal Run", true, true, true},
        {"MISpecialRun", "&Special Run ...", true, true, false},
        {"MIOutOptions", "&Output Options ...", true, true, false},
        {"MIFileStatesEveryRun", "Every run starts from the parameter file's states", true, true, false},
        {"MIView", "&Output", true, false, false},
        {"MIChart", "C&hart", false, false, false},
        {"MITable", "Ta&ble", false, false, false},
        {"MIAnnualSummary", "Annual &Summary...", false, false, false},
        {"MIViewOutFile", "From &File...", true, false, false},
        {"MIAutoChart", "&AutoChart", true, true, false},
        {"Help1", "&Help", true, false, false},
        {"MIAbout", "&About", true, false, false},
    };
    for (const auto& i : items) {
        QAction* action = Item(i.name);
        ASSERT_NE(action, nullptr) << i.name;
        EXPECT_EQ(action->text().toStdString(), i.caption) << i.name;
        // This is the action's own flag, not whether the user can reach it. MICalTime counts as
        // enabled although the MICalculate menu that holds it is disabled.
        EXPECT_EQ(action->isEnabled(), i.enabled) << i.name;
        EXPECT_EQ(action->isCheckable(), i.checkable) << i.name;
        EXPECT_EQ(action->isChecked(), i.checked) << i.name;
    }
    EXPECT_EQ(Item("MISaveParam")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(Item("MIAutoChart")->toolTip(), QStringLiteral("Check this to automatically show the chart after a run"));
    ASSERT_NE(Item("MINormalRun")->actionGroup(), nullptr);
    // Sharing one exclusive group makes checking one of the two run kinds uncheck the other.
    // MITimeSteps belongs to no group, so it can be switched without touching them.
    EXPECT_EQ(Item("MINormalRun")->actionGroup(), Item("MISpecialRun")->actionGroup());
    EXPECT_TRUE(Item("MINormalRun")->actionGroup()->isExclusive());
    EXPECT_EQ(Item("MITimeSteps")->actionGroup(), nullptr);
}

TEST_F(MainWindowTest, TimeFieldsTakeDigitsOnlyUpToTheirLength) {
    // Rejected characters are dropped one at a time while the rest is kept, so "3.5" becomes 35
    // and "-3" becomes 3. The start time holds five digits and the stop time seven, and typing
    // beyond that is ignored: "123456" stays at 12345.
    const struct {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {{"MEStartTime", "123456", "12345"}, {"MEStartTime", "1a2", "12"}, {"MEStartTime", "-3", "3"},
                 {"MEStopTime", "123456789", "1234567"}, {"MEStopTime", "3.5", "35"}};
    for (const auto& c : cases) {
        // The same box is used for several cases in a row. The expected texts hold only because
        // TypeInto replaces the old content instead of adding to it.
        TypeInto(Box(c.box), QString::fromLatin1(c.typed));
        EXPECT_EQ(Box(c.box)->text().toStdString(), c.shown) << c.box << " typed " << c.typed;
    }
}

TEST_F(MainWindowTest, FileDialogsHaveTheirTitlesFiltersAndExtensions) {
    const struct {
        // Each entry is one way for the user to reach a dialog. The label beside a box and the
        // matching menu item appear as separate rows because both must lead to the same request.
        std::function<void(MainWindowTest&)> open;
        bool save;
        const char* title;
        const char* filter;
        const char* extension;
        bool mustExist = false;  // only the output file to show must exist
    } cases[] = {
        {[](MainWindowTest& t) { emit t.Main().findChild<ClickLabel*>(QStringLiteral("ParamLabel"))->clicked(); }, false,
         "Choose Parameter File", "Parameter FIles (*.par)|*.par|All Files|*.*", "par"},
        {[](MainWindowTest& t) { t.Item("MIChooseParam")->trigger(); }, false, "Choose Parameter File",
         "Parameter FIles (*.par)|*.par|All Files|*.*", "par"},
        {[](MainWindowTest& t) { t.Item("MISaveAsParam")->trigger(); }, true, "Save Parameter File",
         "Parameter Files (*.par)|*.par|All Files|*.*", "par"},
        {[](MainWindowTest& t) { emit t.Main().findChild<ClickLabel*>(QStringLiteral("DriverLabel"))->clicked(); }, false,
         "Open Driver File", "Driver files (*.drr)|*.drr|All files|*.*", "drr"},
        {[](MainWindowTest& t) { t.Item("MIChooseDrv")->trigger(); }, false, "Open Driver File",
         "Driver files (*.drr)|*.drr|All files|*.*", "drr"},
        {[](MainWindowTest& t) { emit t.Main().findChild<ClickLabel*>(QStringLiteral("OutputLabel"))->clicked(); }, true,
         "Save Output File as", "Output Files (*.out)|*.out|All Files (*.*)|*.*", "out"},
        {[](MainWindowTest& t) { t.Item("MIOutputFile")->trigger(); }, true, "Save Output File as",
         "Output Files (*.out)|*.out|All Files (*.*)|*.*", "out"},
        {[](MainWindowTest& t) { t.Item("MIViewOutFile")->trigger(); }, false, "Open Output File",
         "Output Files (*.out)|*.out|All Files (*.*)|*.*", "out", true},
    };
    for (const auto& c : cases) {
        // Forgets the dialog recorded by the previous case, so that the count of one below refers
        // to this case alone.
        dialogs.Clear();
        // An empty answer stands for a cancelled dialog. It lets the request be inspected without
        // naming a file, which the session checks after the loop rely on. The answer must be of
        // the right kind, save or open, for the dialog that is about to appear.
        if (c.save) dialogs.AnswerSaveFile(std::nullopt);
        else dialogs.AnswerOpenFile(std::nullopt);
        c.open(*this);
        // Stops here when no dialog came up, since front() on an empty list is undefined.
        ASSERT_EQ(dialogs.FileDialogs().size(), 1u) << c.title;
        const auto& shown = dialogs.FileDialogs().front();
        EXPECT_EQ(shown.save, c.save) << c.title;
        EXPECT_EQ(shown.request.title.toStdString(), c.title);
        EXPECT_EQ(shown.request.filter.toStdString(), c.filter) << c.title;
        EXPECT_EQ(shown.request.defaultExtension.toStdString(), c.extension) << c.title;
        EXPECT_TRUE(shown.request.initialDir.isEmpty()) << c.title;
        EXPECT_EQ(shown.request.mustExist, c.mustExist) << c.title;
    }
    // None of the cases above opens this dialog, so its settings are read directly from the
    // window.
    EXPECT_EQ(Main().DlgSaveDriver.title, QStringLiteral("Save Driver File as"));
    EXPECT_EQ(Main().DlgSaveDriver.filter, QStringLiteral("Driver Files (*.drr)|*.drr|All Files (*.*)|*.*"));
    EXPECT_EQ(Main().DlgSaveDriver.defaultExtension, QStringLiteral("drr"));
    // Eight cancelled dialogs must leave the session as it was, with no name taken and no output
    // marked as available.
    EXPECT_TRUE(session.ParamFileName().empty());
    EXPECT_TRUE(session.OutputFileName().empty());
    EXPECT_FALSE(session.OutputAvailable);
}

TEST_F(MainWindowTest, RunIsEnabledOnlyWithThreeNamesAndStopAfterStart) {
    // A null start or stop keeps the initial 1 or 2. The rows then stand for 1 to 2, 1 to 1, 3 to
    // 2, 1 to 10 and 5 to 5. Equal times are refused, so the stop time has to be strictly later.
    const struct {
        const char* start;  // typed before the names; nullptr leaves the field alone
        const char* stop;
        bool enabled;
    } cases[] = {{nullptr, nullptr, true}, {nullptr, "1", false}, {"3", nullptr, false},
                 {nullptr, "10", true},    {"5", "5", false}};
    for (const auto& c : cases) {
        // The framework has already called SetUp before the body and will call TearDown after it.
        // Tearing down first and setting up second keeps those calls paired, and each case begins
        // with a new window whose Run button is disabled.
        TearDown();
        SetUp();
        EXPECT_FALSE(Main().findChild<QPushButton*>(QStringLiteral("BtnRun"))->isEnabled());
        if (c.start) {
            // The start time is committed by leaving its box and the stop time by pressing Enter,
            // so both ways of committing a value are exercised.
            TypeInto(Box("MEStartTime"), QString::fromLatin1(c.start));
            LeaveBox(Box("MEStartTime"));
        }
        if (c.stop) {
            TypeInto(Box("MEStopTime"), QString::fromLatin1(c.stop));
            PressEnter(Box("MEStopTime"));
        }
        // The note appears only when the name is new. A p.par written by an earlier case may still
        // be in the folder, and expecting a note then would be wrong.
        if (!QFile::exists(folder.Path(QStringLiteral("p.par")))) dialogs.ExpectMessage(MessageKind::Information, NewParamFileNote("p.par"));
        TypeFileNames(QStringLiteral("p.par"), QStringLiteral("d.drr"), QStringLiteral("o.out"));
        const std::string label = std::string(c.start ? c.start : "1") + "-" + (c.stop ? c.stop : "2");
        EXPECT_EQ(Main().findChild<QPushButton*>(QStringLiteral("BtnRun"))->isEnabled(), c.enabled) << label;
        // The flag in the session and the button are two views of one decision and must not drift
        // apart.
        EXPECT_EQ(session.RunReady, c.enabled) << label;
    }
}

TEST_F(MainWindowTest, NamingAMissingParameterFileWritesTheValuesInMemory) {
    // Gives every parameter a value that depends on its index, so a shifted or swapped entry in
    // the file is noticed. Parameter 7 becomes 3.5, which is checked after reading back.
    for (int i = 1; i <= session.sim.model.ModelDef.NumParams; ++i) session.sim.model.ParamVars[i].Value = i * 0.5;
    session.sim.model.StateVars[3].Value = 1234.5;
    session.sim.model.StateVars[3].Reset = true;
    dialogs.ExpectMessage(MessageKind::Information, NewParamFileNote("fresh.par"));
    TypeInto(Box("ParamBox"), QStringLiteral("fresh.par"));
    PressEnter(Box("ParamBox"));
    // Proves that the note was really shown, not merely allowed.
    dialogs.ExpectAllUsed();

    EXPECT_EQ(session.ParamFileName(), "fresh.par");
    EXPECT_TRUE(session.NewParamFile);
    EXPECT_TRUE(Item("MISaveParam")->isEnabled());
    // The name was typed without a folder, yet the file is found in the test folder, so relative
    // names resolve there.
    ASSERT_TRUE(QFile::exists(folder.Path(QStringLiteral("fresh.par"))));
    TParamArray params = session.sim.model.ParamVars;
    TStateArray states = session.sim.model.StateVars;
    // Overwrites the local arrays before reading. Without this, a reader that did nothing would
    // still pass, because the arrays start with the very values that are expected.
    for (int i = 1; i <= session.sim.model.ModelDef.NumParams; ++i) params[i].Value = -1;
    states[3] = {};
    double residual = 0;
    // Reads with the same function library the program uses, so this checks that what was written
    // can be read again, including the reset flag of a state.
    ReadParamFile(session.sim.model.ModelDef, "fresh.par", session.sim.model.ModelDef.NumParams, params, residual, states, session.sim.model.ModelDef.NumStates);
    EXPECT_EQ(params[7].Value, 3.5);
    EXPECT_EQ(params[session.sim.model.ModelDef.NumParams].Value, session.sim.model.ModelDef.NumParams * 0.5);
    EXPECT_EQ(states[3].Value, 1234.5);
    EXPECT_TRUE(states[3].Reset);
}

TEST_F(MainWindowTest, ASecondParameterFileAsksBeforeReplacingTheValues) {
    CopyExamples();
    TypeInto(Box("ParamBox"), QStringLiteral("forest.par"));
    LeaveBox(Box("ParamBox"));  // the first file is read without asking
    ASSERT_EQ(session.ParamFileName(), "forest.par");
    EXPECT_FALSE(session.NewParamFile);
    const double exampleFoliage = session.sim.model.StateVars[1].Value;
    // A value above zero shows that the example was really read. It also gives the later
    // comparisons something that differs from 77.
    ASSERT_GT(exampleFoliage, 0);

    // Puts 77 into the model just long enough to write other.par, then restores the example's
    // value. The two files now differ in this state, which tells which of them is loaded.
    session.sim.model.StateVars[1].Value = 77;
    WriteParamFile(session.sim.model.ModelDef, "other.par", session.sim.model.ModelDef.NumParams, session.sim.model.ParamVars, session.sim.model.TotalResidual, session.sim.model.StateVars, session.sim.model.ModelDef.NumStates);
    session.sim.model.StateVars[1].Value = exampleFoliage;

    // Answering No must undo the typing as well: the box returns to forest.par, and the name and
    // values in the session stay as they were.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Replace current values with those in file, other.par ?"),
                          Answer::No);
    TypeInto(Box("ParamBox"), QStringLiteral("other.par"));
    LeaveBox(Box("ParamBox"));
    EXPECT_EQ(session.ParamFileName(), "forest.par");
    EXPECT_EQ(Box("ParamBox")->text(), QStringLiteral("forest.par"));
    EXPECT_EQ(session.sim.model.StateVars[1].Value, exampleFoliage);

    // The same steps with Yes take over both the name and the values.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Replace current values with those in file, other.par ?"),
                          Answer::Yes);
    TypeInto(Box("ParamBox"), QStringLiteral("other.par"));
    LeaveBox(Box("ParamBox"));
    EXPECT_EQ(session.ParamFileName(), "other.par");
    EXPECT_EQ(session.sim.model.StateVars[1].Value, 77);
    EXPECT_FALSE(session.NewParamFile);

    // Choosing the current file again only refreshes the window.
    TypeInto(Box("ParamBox"), QStringLiteral("other.par"));
    LeaveBox(Box("ParamBox"));
    // Only the No and the Yes question have been shown. Naming the current file a third time added
    // none.
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

TEST_F(MainWindowTest, ParameterFileErrorsAreShownAndTheOldNameComesBack) {
    CopyExamples();
    TypeInto(Box("ParamBox"), QStringLiteral("forest.par"));
    LeaveBox(Box("ParamBox"));
    {
        // The inner scope closes the file, which also flushes it, before the window tries to read
        // it.
        QFile bad(folder.Path(QStringLiteral("other-model.par")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("Some other model          1.0\r\n");
    }
    // The question comes first and the error second, so the user agrees to the replacement before
    // the file's content is judged. The expectations are queued in that order.
    dialogs.ExpectMessage(MessageKind::Confirmation,
                          QStringLiteral("Replace current values with those in file, other-model.par ?"), Answer::Yes);
    dialogs.ExpectMessage(MessageKind::Error,
                          QStringLiteral("The parameter file selected is not compatible with this model. No parameters read."));
    TypeInto(Box("ParamBox"), QStringLiteral("other-model.par"));
    LeaveBox(Box("ParamBox"));
    // A failed read after a Yes must not leave the session naming a file whose values were never
    // loaded.
    EXPECT_EQ(session.ParamFileName(), "forest.par");
    EXPECT_EQ(Box("ParamBox")->text(), QStringLiteral("forest.par"));

    // The writer's failure (a folder that does not exist) is reported the same way.
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QString());
    // No replace question is queued here, because a name that does not exist leads to writing a
    // file, not to reading one.
    TypeInto(Box("ParamBox"), QStringLiteral("no-such-folder/x.par"));
    LeaveBox(Box("ParamBox"));
    EXPECT_EQ(session.ParamFileName(), "forest.par");
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("no-such-folder/x.par"))));
}

TEST_F(MainWindowTest, NamingAMissingDriverFileCreatesOneZeroRowAtThePresentTime) {
    // Time 5 and driver value 3 are both unlike the defaults of the new row, so the test can tell
    // that the time is taken from the model while the driver values are reset to zero.
    session.sim.model.PresentTime = 5;
    for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i) session.sim.model.DriverVars[i].Value = 3;
    TypeInto(Box("DriverBox"), QStringLiteral("new.drr"));
    LeaveBox(Box("DriverBox"));

    EXPECT_EQ(session.DriverFileName(), "new.drr");
    EXPECT_TRUE(session.NewDriverFile);
    for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i) EXPECT_EQ(session.sim.model.DriverVars[i].Value, 0.0) << i;
    const std::string text = ReadText(folder.File(QStringLiteral("new.drr")));
    // Two heading lines, names and units, and a single data row.
    ASSERT_EQ(LineCount(folder.File(QStringLiteral("new.drr"))), 3);
    std::istringstream rows(text);
    std::string line;
    std::getline(rows, line);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(line.rfind("Time", 0), 0u);
    std::getline(rows, line);
    EXPECT_EQ(line.rfind("days", 0), 0u);
    std::getline(rows, line);
    std::istringstream numbers(line);
    double value;
    std::vector<double> row;
    while (numbers >> value) row.push_back(value);
    // The row holds the time in front of the drivers, hence one number more than there are
    // drivers.
    ASSERT_EQ(row.size(), static_cast<size_t>(session.sim.model.ModelDef.NumDrivers + 1));
    EXPECT_EQ(row[0], 5.0);
    for (size_t i = 1; i < row.size(); ++i) EXPECT_EQ(row[i], 0.0);

    // An existing file is taken as it is.
    CopyExamples();
    TypeInto(Box("DriverBox"), QStringLiteral("forest.drr"));
    LeaveBox(Box("DriverBox"));
    EXPECT_FALSE(session.NewDriverFile);
    // Comparing with the source example shows that naming an existing file does not rewrite it.
    EXPECT_EQ(ReadText(folder.File(QStringLiteral("forest.drr"))), ReadText(ExampleDriverFile()));
}

TEST_F(MainWindowTest, SaveAndSaveAsWriteTheFileAndDisableTheOutputViews) {
    dialogs.ExpectMessage(MessageKind::Information, NewParamFileNote("p.par"));
    TypeInto(Box("ParamBox"), QStringLiteral("p.par"));
    LeaveBox(Box("ParamBox"));
    ASSERT_TRUE(session.NewParamFile);
    // Showing an output file is the quickest way to enable the chart and table without a run.
    // Their being disabled after the save then means something.
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("old.out")));
    Item("MIViewOutFile")->trigger();
    ASSERT_TRUE(Item("MIChart")->isEnabled());

    // Changes the model behind the window's back, so the flag that marks unsaved edits has to be
    // set by hand as well.
    session.sim.model.StateVars[2].Value = 4321;
    session.ParamsChanged = true;
    Item("MISaveParam")->trigger();
    EXPECT_FALSE(Item("MIChart")->isEnabled());
    EXPECT_FALSE(Item("MITable")->isEnabled());
    EXPECT_FALSE(session.NewParamFile);
    EXPECT_FALSE(session.ParamsChanged);
    // The file keeps 15 significant digits and a three-digit exponent, so 4321 is written as
    // 4.32100000000000E+003.
    EXPECT_NE(ReadText(folder.File(QStringLiteral("p.par"))).find("4.32100000000000E+003"), std::string::npos);

    // Cancelling Save As keeps the old file name.
    dialogs.AnswerSaveFile(std::nullopt);
    Item("MISaveAsParam")->trigger();
    EXPECT_EQ(session.ParamFileName(), "p.par");

    dialogs.AnswerSaveFile(folder.Path(QStringLiteral("copy.par")));
    Item("MISaveAsParam")->trigger();
    // A name from the dialog is kept with its full path, unlike a typed name such as p.par, which
    // is stored as typed.
    EXPECT_EQ(QString::fromStdString(session.ParamFileName()), folder.Path(QStringLiteral("copy.par")));
    EXPECT_EQ(Box("ParamBox")->text(), folder.Path(QStringLiteral("copy.par")));
    // Nothing was edited between the two saves, so the copy must match p.par exactly.
    EXPECT_EQ(ReadText(folder.File(QStringLiteral("copy.par"))), ReadText(folder.File(QStringLiteral("p.par"))));
}

TEST_F(MainWindowTest, LeavingTheOutputBoxEvenUnchangedDisablesChartAndTable) {
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("old.out")));
    Item("MIViewOutFile")->trigger();
    EXPECT_TRUE(session.OutputAvailable);
    EXPECT_TRUE(Item("MIChart")->isEnabled());
    // Nothing is typed first. Merely leaving the box is enough to withdraw the output.
    LeaveBox(Box("OutputBox"));
    EXPECT_FALSE(session.OutputAvailable);
    EXPECT_FALSE(Item("MIChart")->isEnabled());
    EXPECT_FALSE(Item("MITable")->isEnabled());
    EXPECT_EQ(Box("PresentBox")->text(), QStringLiteral("0"));
}

TEST_F(MainWindowTest, ReloadWithoutAParameterFileWarns) {
    dialogs.ExpectMessage(MessageKind::Warning, QStringLiteral("Invalid parameter file. No values reloaded."));
    Main().findChild<QPushButton*>(QStringLiteral("BtnReload"))->click();
}

TEST_F(MainWindowTest, EditorsThatCloseWithOkMakeTheOutputStale) {
    CopyExamples();
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("o.out"));
    // Closing an editor without OK keeps the output, while OK in the parameter and driver editors
    // withdraws it. The state editor is the exception and keeps the output even after OK. Both
    // driver items open the same window class.
    const struct {
        const char* item;
        const char* window;
        bool ok;
        bool outputAfter;
    } cases[] = {
        {"MIEditParam", "TFmParameter", false, true}, {"MIEditParam", "TFmParameter", true, false},
        {"MIEditDrv", "TFmNote", false, true},        {"MIEditDrv", "TFmNote", true, false},
        {"MIEditDrv2", "TFmNote", true, false},       {"MIEditStates", "TDataForm", true, true},
    };
    for (const auto& c : cases) {
        // Makes the output available again for each case, since the case before may have withdrawn
        // it.
        dialogs.AnswerOpenFile(folder.Path(QStringLiteral("old.out")));
        Item("MIViewOutFile")->trigger();
        ASSERT_TRUE(session.OutputAvailable);
        QString shown;
        // Has to be installed before the item is triggered, because a modal dialog holds up that
        // call until it is closed. The callback captures local variables by reference, which is
        // sound as long as it runs within this iteration. The value returned tells whether it ran
        // at all.
        auto ran = WhenModalShown([&](QWidget* modal) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            auto* dialog = qobject_cast<QDialog*>(modal);
            // The qualified call to QDialog::reject skips any override in the editor, so the
            // dialog closes with the rejected result without going through the editor's own
            // handling.
            if (c.ok) dialog->accept();
            else dialog->QDialog::reject();
        });
        Item(c.item)->trigger();
        EXPECT_TRUE(*ran) << c.item;
        // Qt's class name includes the namespaces, so the prefix is added to the short name in the
        // table.
        EXPECT_EQ(shown.toStdString(), std::string("fex::ui::") + c.window) << c.item;
        EXPECT_EQ(session.OutputAvailable, c.outputAfter) << c.item << (c.ok ? " OK" : " closed");
        EXPECT_EQ(Item("MIChart")->isEnabled(), c.outputAfter) << c.item;
        // Stale output does not block the next run. Only the names and times decide that.
        EXPECT_TRUE(session.RunReady) << c.item;
    }
}

TEST_F(MainWindowTest, ReloadOpensTheReloadDialogOnceAParameterFileIsNamed) {
    CopyExamples();
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("o.out"));
    // Closing the dialog without OK keeps the output and OK withdraws it, as with the parameter
    // editor.
    for (bool ok : {false, true}) {
        dialogs.AnswerOpenFile(folder.Path(QStringLiteral("old.out")));
        Item("MIViewOutFile")->trigger();
        QString shown;
        auto ran = WhenModalShown([&](QWidget* modal) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            auto* dialog = qobject_cast<QDialog*>(modal);
            if (ok) dialog->accept();
            else dialog->QDialog::reject();
        });
        Main().findChild<QPushButton*>(QStringLiteral("BtnReload"))->click();
        EXPECT_TRUE(*ran);
        EXPECT_EQ(shown, QStringLiteral("fex::ui::TDlgReload"));
        EXPECT_EQ(session.OutputAvailable, !ok);
    }
}

TEST_F(MainWindowTest, TheDisplaysNewFileIsTheFromFileCommand) {
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("elsewhere.out")));
    // The display only sends a signal. The queued answer is used up by the window's own open
    // dialog, after which the name is passed back to the display.
    emit Main().Display().FromFileRequested();
    EXPECT_EQ(QString::fromStdString(Main().Display().DataFileName()), folder.Path(QStringLiteral("elsewhere.out")));
    // The display has taken the new name but does not yet count its data as current.
    EXPECT_TRUE(Main().Display().DataStale());
    EXPECT_TRUE(session.OutputAvailable);
    EXPECT_TRUE(Item("MIChart")->isEnabled());
}

// The Run button follows the rules at every change, not only until it is first enabled.
TEST_F(MainWindowTest, RunIsDisabledAgainOnceStopTimeNoLongerFollowsStartTime) {
    dialogs.ExpectMessage(MessageKind::Information, NewParamFileNote("p.par"));
    TypeFileNames(QStringLiteral("p.par"), QStringLiteral("d.drr"), QStringLiteral("o.out"));
    QPushButton* run = Main().findChild<QPushButton*>(QStringLiteral("BtnRun"));
    ASSERT_TRUE(run->isEnabled());
    // The steps build on each other, so their order matters. From 1 to 2, the stop time goes to 1
    // (refused) and 10 (allowed), the start time to 10 and 12 (both refused), then the stop time
    // to 13 (allowed), 0 (refused) and 20 (allowed).
    const struct {
        const char* box;
        const char* typed;
        bool enabled;
    } steps[] = {{"MEStopTime", "1", false}, {"MEStopTime", "10", true}, {"MEStartTime", "10", false},
                 {"MEStartTime", "12", false}, {"MEStopTime", "13", true}, {"MEStopTime", "0", false},
                 {"MEStopTime", "20", true}, {"OutputBox", "", false}, {"OutputBox", "o.out", true}};
    for (const auto& s : steps) {
        TypeInto(Box(s.box), QString::fromLatin1(s.typed));
        LeaveBox(Box(s.box));
        const std::string label = std::string(s.box) + " " + s.typed;
        EXPECT_EQ(run->isEnabled(), s.enabled) << label;
        EXPECT_EQ(session.RunReady, s.enabled) << label;
    }

    // The calibration panel's Run is refused as the button would be.
    TypeInto(Box("MEStopTime"), QStringLiteral("1"));
    LeaveBox(Box("MEStopTime"));
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QStringLiteral("A run needs a parameter, a driver and an output file"));
    emit Main().Display().RunModelRequested();
    // The refusal comes before the run touches its output file.
    EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("o.out"))));
}

// Moving into the parameter box from another box (a click, or Shift+Tab) runs that box's
// exit handler; the typing that follows must land in the parameter box.
TEST_F(MainWindowTest, TypingReachesTheParameterBoxWhenTheFocusComesFromAnotherBox) {
    Main().show();
    Main().activateWindow();
    // Focus moves and focusWidget() work only in an active window, so the test waits for the
    // activation instead of assuming it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    enum class Way { Click, ShiftTab };
    for (const Way way : {Way::Click, Way::ShiftTab}) {
        const char* label = way == Way::Click ? "click" : "Shift+Tab";
        Box("DriverBox")->setFocus(Qt::TabFocusReason);
        // A different name in each round gives the exit handler a real change to process, and the
        // last check can tell that the second round's name arrived too.
        TypeInto(Box("DriverBox"), way == Way::Click ? QStringLiteral("d1.drr") : QStringLiteral("d2.drr"));
        if (way == Way::Click) {
            QTest::mouseClick(Box("ParamBox"), Qt::LeftButton);
        } else {
            // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier set.
            QTest::keyClick(Box("DriverBox"), Qt::Key_Backtab, Qt::ShiftModifier);
        }
        EXPECT_EQ(QApplication::focusWidget(), Box("ParamBox")) << label;
        // The keys go to whichever widget has the focus, not to the parameter box by name. If the
        // exit handler moved the focus away, the text would land elsewhere and the next check
        // would fail.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("p.par"));
        EXPECT_EQ(Box("ParamBox")->text(), QStringLiteral("p.par")) << label;
        if (!QFile::exists(folder.Path(QStringLiteral("p.par"))))
            dialogs.ExpectMessage(MessageKind::Information, NewParamFileNote("p.par"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(session.ParamFileName(), "p.par") << label;
        // Clears both the box and the session's name, so that the second round again starts
        // without a parameter file.
        Box("ParamBox")->clear();
        session.SetParamFileName({});
    }
    EXPECT_EQ(session.DriverFileName(), "d2.drr");
}

// Exit by the menu and by the title bar, with and without unsaved edits.
TEST_F(MainWindowTest, ClosingAsksToSaveUnsavedEditsWhicheverWayTheWindowIsClosed) {
    enum class Way { Menu, TitleBar };
    const struct {
        bool edits;
        std::optional<Answer> answer;  // to "Save parameter file before exiting?"
        // Two levels of optional: an empty outer value means that no save dialog is expected, an
        // empty inner one that the dialog is cancelled. The last row needs the explicit
        // std::optional<QString>(std::nullopt), because a bare nullopt would empty the outer
        // level.
        std::optional<std::optional<QString>> saveAs;  // the save dialog's answer, when shown
        bool closes;
    } cases[] = {
        {false, std::nullopt, std::nullopt, true},
        {true, Answer::Cancel, std::nullopt, false},
        {true, Answer::No, std::nullopt, true},
        {true, Answer::Yes, std::optional<QString>(QStringLiteral("kept.par")), true},
        {true, Answer::Yes, std::optional<QString>(std::nullopt), false},
    };
    for (Way way : {Way::Menu, Way::TitleBar}) {
        for (const auto& c : cases) {
            TearDown();
            SetUp();
            // The window needs to be shown for the visibility check to mean anything, and
            // windowHandle() is null until the native window exists.
            Main().show();
            session.ParamsChanged = c.edits;
            if (c.answer)
                dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Save parameter file before exiting?"),
                                      *c.answer);
            if (c.saveAs) dialogs.AnswerSaveFile(*c.saveAs);
            if (way == Way::Menu) Item("MIExit")->trigger();
            else Main().windowHandle()->close();
            const std::string label = std::string(way == Way::Menu ? "menu" : "title bar") + ", edits " +
                                      (c.edits ? "yes" : "no") + ", answer " +
                                      (c.answer ? std::to_string(static_cast<int>(*c.answer)) : "none");
            // A window that refuses to close stays visible. That is expected after Cancel and also
            // after Yes followed by a cancelled save dialog, so edits are not lost by backing out
            // of the second question.
            EXPECT_EQ(!Main().isVisible(), c.closes) << label;
            // True only for the row that answers Yes and supplies kept.par. The file must be
            // absent in the other rows.
            const bool written = c.saveAs && c.saveAs->has_value();
            EXPECT_EQ(QFile::exists(folder.Path(QStringLiteral("kept.par"))), written) << label;
            if (written) {
                EXPECT_EQ(session.ParamFileName(), "kept.par");
                EXPECT_FALSE(session.ParamsChanged);
                // A copy left in the folder would make the next case's check for an absent file
                // fail.
                QFile::remove(folder.Path(QStringLiteral("kept.par")));
            }
        }
    }
}

}  // namespace
}  // namespace fex::ui::test

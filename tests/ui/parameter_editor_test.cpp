/*
 * Drives the parameter editor through its real widgets and checks what reaches the model, the
 * session flags and the process list. The fixture builds both windows on one session and routes
 * messages to scripted dialogs. A test therefore scripts each expected message before the action
 * that raises it, opens the editor, types into cells or clicks buttons, and then compares the
 * model's values with those taken earlier. Typed text and model values are separate: Cancel, a
 * declined question or an invalid number must leave the model as it was.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "fileio/number_format.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/ui/support/dialog_notifier.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/colour_tabs/hue_page_control.h"
#include "ui/colour_tabs/hue_page_grid.h"
#include "ui/parameter_table_model.h"
#include "ui/main_window/main_window.h"
#include "ui/state_process_window.h"
#include "ui/parameter_editor.h"

namespace fex::ui {
namespace {

using test::DialogNotifier;
using test::ScriptedDialogs;

// The message texts are compared verbatim, so a change of wording in the program has to be
// repeated here.
const QString kNoDriver = QStringLiteral("No Driver File. Process values will not be calculated.");
const QString kInvalid = QStringLiteral("Invalid Parameter. Process values will not be calculated.");
const QString kMissing = QStringLiteral("Cannot read driver file. File does not exist.");
const QString kConfirm = QStringLiteral("Previous parameter values will be lost if you proceed. Continue?");
// FEX_SOURCE_DIR must be a string literal, because the compiler joins it to the path that follows.
const std::string kExamplePar = FEX_SOURCE_DIR "/examples/temperate-deciduous.par";
const std::string kExampleDrr = FEX_SOURCE_DIR "/examples/temperate-deciduous.drr";

// Copies the values so that a test can compare the whole set before and after an action. The
// model's array is 1-based and the result 0-based: parameter 1 lands in element 0.
std::vector<double> ParamValues(const ModelData& model) {
    std::vector<double> values;
    for (int j = 1; j <= model.ModelDef.NumParams; ++j) values.push_back(model.ParamVars[j].Value);
    return values;
}

// Handling one event can queue others, such as focus changes or repaints, so a single pass may
// stop too early. Five passes let these follow-ups run without waiting on a timer.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Owns the session, the scripted dialogs and both windows for one test. The editor is shown
// without a nested event loop, so the test body keeps control while it is open.
class ParameterEditorTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    // The order matters: the session is started before its model is used, and data_ is made before
    // editor_, whose constructor takes *data_.
    void SetUp() override {
        session.Start();
        session.sim.model.SteadyStateTime = session.sim.model.StartTime;
        session.sim.driver.Notifier = &notifier_;
        data_ = std::make_unique<TDataForm>(session, dialogs_);
        editor_ = std::make_unique<TFmParameter>(session, dialogs_, *data_);
    }
    // Undoes SetUp in reverse, the editor going before the list window it was given. The driver's
    // pointer is cleared because session is destroyed after notifier_ and would otherwise keep a
    // dangling pointer. The final check catches scripted messages that never appeared.
    void TearDown() override {
        editor_.reset();
        data_.reset();
        session.sim.driver.Notifier = nullptr;
        dialogs_.ExpectAllUsed();
    }

    // The name is set first because ReadParamFile takes it back from the session. With the driver
    // file set too, opening the editor computes process values and raises no message.
    void LoadExample() {
        session.SetParamFileName(kExamplePar);
        ReadParamFile(session.sim.model.ModelDef, session.ParamFileName(), session.sim.model.ModelDef.NumParams, session.sim.model.ParamVars, session.sim.model.TotalResidual, session.sim.model.StateVars, session.sim.model.ModelDef.NumStates);
        session.SetDriverFileName(kExampleDrr);
    }

    // Showing the editor can itself raise messages, so they must be scripted before this call.
    // show() returns at once, unlike exec(), which would block the test.
    void Open() {
        editor_->show();
        ProcessEvents();
    }

    // Searches by object name and returns null if the editor has no such button.
    QPushButton* Button(const char* name) { return editor_->findChild<QPushButton*>(QString::fromUtf8(name)); }
    void Click(const char* name) {
        QPushButton* button = Button(name);
        // A failed ASSERT leaves only this helper, so the calling test carries on after the
        // failure is recorded.
        ASSERT_NE(nullptr, button) << name;
        button->click();
        ProcessEvents();
    }

    // The page of the process with this symbol.
    int PageOf(const char* symbol) {
        // Returns the 0-based page index. An unknown symbol fails the test but still yields page
        // 0, which keeps later lookups within range.
        for (int k = 0; k < editor_->PageCount(); ++k)
            if (session.sim.model.ProcessVars[editor_->PageProcess(k)].Symbol == symbol) return k;
        ADD_FAILURE() << "no page for " << symbol;
        return 0;
    }

    // Column 2 holds the value; columns 0, 1 and 3 hold symbol, name and units.
    QString ValueCell(int page, int row) { return editor_->Page(page)->GridModel()->Cell(row, 2); }

    // Types into the cell's editor as a user would, leaving the editor open.
    void Type(int page, int row, const QString& text) {
        THueTabSheet* sheet = editor_->Page(page);
        // The page is brought to the front first, since a cell is edited on the visible page.
        editor_->PageControl()->SetActivePage(sheet);
        const QModelIndex cell = sheet->GridModel()->index(row, 2);
        sheet->Grid()->setCurrentIndex(cell);
        // Making the cell current may already have opened its editor, so edit() is called only if
        // none is there.
        if (!sheet->Grid()->indexWidget(cell)) sheet->Grid()->edit(cell);
        auto* line = qobject_cast<QLineEdit*>(sheet->Grid()->indexWidget(cell));
        ASSERT_NE(nullptr, line) << "no editor open";
        // The text stays in the line edit and is not committed here. Whatever the test does next,
        // a button click or a move to another cell, has to deal with the pending text.
        line->setText(text);
    }

    ScriptedDialogs dialogs_;
    // Takes dialogs_, so it must stay declared after it: members are initialised in order of
    // declaration.
    DialogNotifier notifier_{dialogs_};
    std::unique_ptr<TFmParameter> editor_;
    std::unique_ptr<TDataForm> data_;
};

// Expected tab and text colours for the page of one process symbol.
struct GroupColours {
    const char* symbol;
    QColor tab;
    QColor text;
};

TEST_F(ParameterEditorTest, OnePagePerProcessWithParametersInProcessOrder) {
    int expected = 0;
    // The first NumStates entries get no page, and neither does a process without parameters. Each
    // comparison adds 0 or 1.
    for (int p = session.sim.model.ModelDef.NumStates + 1; p <= session.sim.model.ModelDef.NumProcesses; ++p) expected += session.sim.model.ProcessVars[p].ParCount > 0;
    ASSERT_EQ(expected, editor_->PageCount());
    ASSERT_EQ(expected, editor_->PageControl()->PageCount());

    int previous = session.sim.model.ModelDef.NumStates;
    for (int k = 0; k < editor_->PageCount(); ++k) {
        SCOPED_TRACE(k);
        const int p = editor_->PageProcess(k);
        // Strictly rising numbers rule out duplicates and disorder, while the loop below shows
        // that every process passed over has no parameters.
        EXPECT_GT(p, previous);
        for (int skipped = previous + 1; skipped < p; ++skipped) EXPECT_EQ(0, session.sim.model.ProcessVars[skipped].ParCount);
        previous = p;
        THueTabSheet* sheet = editor_->Page(k);
        // The name counts processes after the states, not pages. With 10 states, process 13 is
        // "Ts3" even if process 12 has no page.
        EXPECT_EQ(QStringLiteral("Ts%1").arg(p - session.sim.model.ModelDef.NumStates), sheet->objectName());
        EXPECT_EQ(QString::fromStdString(session.sim.model.ProcessVars[p].Name), sheet->Caption());
        EXPECT_EQ(QString::fromStdString(session.sim.model.ProcessVars[p].Symbol), sheet->LeftLabel()->text());
        EXPECT_EQ(QString::fromStdString(session.sim.model.ProcessVars[p].Units), sheet->RightLabel()->text());
        ASSERT_EQ(session.sim.model.ProcessVars[p].ParCount, sheet->GridModel()->rowCount());
        for (int row = 0; row < session.sim.model.ProcessVars[p].ParCount; ++row) {
            // Rows are 0-based and parameters 1-based, hence the + 1: with an offset of 4, row 0
            // shows parameter 5.
            const Tparamvariable& param = session.sim.model.ParamVars[ParamOffset(session.sim.model, p) + row + 1];
            EXPECT_EQ(QString::fromStdString(param.Symbol), sheet->GridModel()->Cell(row, 0));
            EXPECT_EQ(QString::fromStdString(param.Name), sheet->GridModel()->Cell(row, 1));
            EXPECT_EQ(QString::fromStdString(param.Units), sheet->GridModel()->Cell(row, 3));
            for (int column = 0; column < 4; ++column) {
                const Qt::ItemFlags flags = sheet->GridModel()->flags(sheet->GridModel()->index(row, column));
                EXPECT_EQ(column == 2, bool(flags & Qt::ItemIsEditable)) << column;
                EXPECT_EQ(column == 2, bool(flags & Qt::ItemIsSelectable)) << column;
            }
        }
        EXPECT_EQ(sheet->GridModel()->index(0, 2), sheet->Grid()->currentIndex());
        // Moving to the name column must bounce back to the value column, the only one that can be
        // edited.
        sheet->Grid()->setCurrentIndex(sheet->GridModel()->index(0, 1));
        EXPECT_EQ(sheet->GridModel()->index(0, 2), sheet->Grid()->currentIndex());
    }
    // One process for each colour tested. The light grey tab is the one with black text.
    const GroupColours cases[] = {
        {"Cswreq", QColor(0, 128, 0), Qt::white},   {"Af", QColor(0, 128, 128), Qt::white},
        {"rSm", QColor(128, 0, 0), Qt::white},      {"Pptr", QColor(0, 0, 128), Qt::white},
        {"Hd", QColor(192, 192, 192), Qt::black},
    };
    for (const GroupColours& c : cases) {
        THueTabSheet* sheet = editor_->Page(PageOf(c.symbol));
        EXPECT_EQ(c.tab, sheet->TabColor()) << c.symbol;
        EXPECT_EQ(c.text, sheet->TabFontColor()) << c.symbol;
    }
    EXPECT_EQ(QStringLiteral("Parameters"), editor_->windowTitle());
}

TEST_F(ParameterEditorTest, CtrlTabMovesFromTheOpenCellEditorToTheNextPage) {
    dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
    Open();
    editor_->activateWindow();
    // Window activation is asynchronous and depends on the window system, so it is polled for up
    // to 50 rounds. Key presses need an active window, as focusWidget() finds nothing useful
    // without one.
    for (int i = 0; i < 50 && QApplication::activeWindow() != editor_.get(); ++i) ProcessEvents();
    ASSERT_EQ(editor_.get(), QApplication::activeWindow());
    THueTabSheet* first = editor_->Page(0);
    // Giving the grid the focus must be enough to open the editor of its current cell.
    first->Grid()->setFocus();
    ProcessEvents();
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(nullptr, line) << "the value cell's editor is not open";
    EXPECT_TRUE(first->isAncestorOf(line));

    // Looks up the focus widget again for the release, because the press may have moved the focus
    // to another page, as with a real keyboard.
    const auto press = [](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &up);
        ProcessEvents();
    };
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(editor_->Page(1), editor_->PageControl()->ActivePage());
    EXPECT_TRUE(editor_->Page(1)->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(nullptr, qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    // Qt reports Shift+Tab as Key_Backtab. Two steps back from page 1 pass page 0 and wrap round
    // to the last page.
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(editor_->Page(editor_->PageCount() - 1), editor_->PageControl()->ActivePage());
}

TEST_F(ParameterEditorTest, TheKthRowOfAPageEditsParameterOffsetPlusK) {
    dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
    Open();
    for (int k = 0; k < editor_->PageCount(); ++k) {
        const int p = editor_->PageProcess(k);
        for (int row = 0; row < session.sim.model.ProcessVars[p].ParCount; ++row) {
            const int j = ParamOffset(session.sim.model, p) + row + 1;
            // Each parameter gets its own number, so a swapped row would show up: parameter 7
            // becomes 1007.25. The fraction .25 is exact in binary, which allows the plain
            // equality test below.
            editor_->Page(k)->GridModel()->setData(editor_->Page(k)->GridModel()->index(row, 2),
                                                   QStringLiteral("%1.25").arg(1000 + j), Qt::EditRole);
        }
    }
    Click("BtnOK");
    EXPECT_EQ(QDialog::Accepted, editor_->result());
    // Runs over all parameters rather than over pages, so a parameter that no page offers would
    // fail here.
    for (int j = 1; j <= session.sim.model.ModelDef.NumParams; ++j) EXPECT_EQ(1000 + j + 0.25, session.sim.model.ParamVars[j].Value) << j;
    EXPECT_TRUE(session.ParamsChanged);
}

TEST_F(ParameterEditorTest, WhenProcessValuesAreComputedAndWhatIsSaid) {
    struct Case {
        const char* name;
        std::string driverFile;
        bool newParamFile;
        bool newDriverFile;
        std::vector<std::pair<MessageKind, QString>> messages;
    };
    const Case cases[] = {
        {"no driver file", "", false, false, {{MessageKind::Warning, kNoDriver}}},
        {"new parameter file", kExampleDrr, true, false, {}},
        {"new driver file", kExampleDrr, false, true, {}},
        {"missing driver file", "/nonexistent/folder/none.drr", false, false,
         {{MessageKind::Error, kMissing}, {MessageKind::Warning, kInvalid}}},
    };
    // Must be the same process as the page found by "Hd" below, because the value set here is read
    // from that page's label.
    const int hd = session.sim.model.ModelDef.NumStates + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.SetDriverFileName(c.driverFile);
        session.NewParamFile = c.newParamFile;
        session.NewDriverFile = c.newDriverFile;
        // A marker value: if it survives opening, nothing was computed. The label shows it with
        // five significant digits, 123.46.
        session.sim.model.ProcessVars[hd].Value = 123.456789;
        for (const auto& [kind, text] : c.messages) dialogs_.ExpectMessage(kind, text);
        Open();
        dialogs_.ExpectAllUsed();
        EXPECT_EQ(123.456789, session.sim.model.ProcessVars[hd].Value);
        EXPECT_EQ(QStringLiteral("123.46"), editor_->Page(PageOf("Hd"))->MiddleLabel()->text());
        // No parameter file was named, so the title ends after the colon.
        EXPECT_EQ(QStringLiteral("Parameters - File: "), editor_->windowTitle());
        // Hidden so that the next case's Open() is a new showing, which is when the checks run.
        editor_->hide();
    }
}

TEST_F(ParameterEditorTest, AConfirmedUpdateShowsNewProcessValuesAndTurnsCancelIntoClose) {
    LoadExample();
    Open();
    const int page = PageOf("Hd");
    const int hd = editor_->PageProcess(page);
    const double before = session.sim.model.ProcessVars[hd].Value;
    // A positive value shows that opening the editor computed the processes.
    EXPECT_GT(before, 0.0);
    EXPECT_EQ(QString::fromStdString(FormatGeneral(before, 5)), editor_->Page(page)->MiddleLabel()->text());
    EXPECT_EQ(QString::fromStdString("Parameters - File: " + kExamplePar), editor_->windowTitle());
    EXPECT_EQ(QStringLiteral("&Cancel"), Button("BtnClose")->text());

    Type(page, 0, QStringLiteral("66.5"));
    // Scripted before the click, because the question is asked and answered inside it.
    dialogs_.ExpectMessage(MessageKind::Warning, kConfirm, Answer::Ok);
    Click("BtnUpdateProc");
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(66.5, session.sim.model.ParamVars[ParamOffset(session.sim.model, hd) + 1].Value);
    EXPECT_TRUE(session.ParamsChanged);
    EXPECT_TRUE(editor_->Confirmed());
    EXPECT_EQ(QStringLiteral("&Close"), Button("BtnClose")->text());
    const double after = session.sim.model.ProcessVars[hd].Value;
    EXPECT_NE(before, after);
    EXPECT_EQ(QString::fromStdString(FormatGeneral(after, 5)), editor_->Page(page)->MiddleLabel()->text());

    // Later updates of the same showing ask nothing.
    Type(page, 0, QStringLiteral("20"));
    // No message is scripted, since the earlier consent still holds.
    Click("BtnUpdateProc");
    EXPECT_EQ(20.0, session.sim.model.ParamVars[ParamOffset(session.sim.model, hd) + 1].Value);
    EXPECT_EQ(QStringLiteral("&Close"), Button("BtnClose")->text());

    // The next showing asks again.
    Click("BtnClose");
    // Closing yields Rejected, yet the value 20 stays: Close does not take back an update already
    // applied.
    EXPECT_EQ(QDialog::Rejected, editor_->result());
    EXPECT_EQ(20.0, session.sim.model.ParamVars[ParamOffset(session.sim.model, hd) + 1].Value);
    Open();
    EXPECT_EQ(QStringLiteral("&Cancel"), Button("BtnClose")->text());
    EXPECT_FALSE(editor_->Confirmed());
    dialogs_.ExpectMessage(MessageKind::Warning, kConfirm, Answer::Cancel);
    Click("BtnUpdateProc");
}

TEST_F(ParameterEditorTest, DecliningTheConfirmationChangesNothing) {
    LoadExample();
    Open();
    const int page = PageOf("Hd");
    const int hd = editor_->PageProcess(page);
    const std::vector<double> params = ParamValues(session.sim.model);
    const QString label = editor_->Page(page)->MiddleLabel()->text();

    Type(page, 0, QStringLiteral("10"));
    dialogs_.ExpectMessage(MessageKind::Warning, kConfirm, Answer::Cancel);
    Click("BtnUpdateProc");
    EXPECT_EQ(params, ParamValues(session.sim.model));
    EXPECT_FALSE(session.ParamsChanged);
    EXPECT_FALSE(editor_->Confirmed());
    EXPECT_EQ(QStringLiteral("&Cancel"), Button("BtnClose")->text());
    EXPECT_EQ(label, editor_->Page(page)->MiddleLabel()->text());
    // Guards the test itself: if the example already held 10, an applied edit would go unnoticed.
    EXPECT_NE(10.0, session.sim.model.ParamVars[ParamOffset(session.sim.model, hd) + 1].Value);
}

TEST_F(ParameterEditorTest, CancelAfterTypingLeavesTheParametersAndTheNextShowingShowsThem) {
    dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
    // Set before opening, because the cells are filled from the model at each showing.
    session.sim.model.ParamVars[1].Value = 42.5;
    Open();
    EXPECT_EQ(QStringLiteral("42.5"), ValueCell(0, 0));
    const std::vector<double> params = ParamValues(session.sim.model);
    Type(0, 0, QStringLiteral("99"));
    // Moving to another page ends the first edit, while this one is still open at the click.
    // Cancel must discard both kinds.
    Type(3, 1, QStringLiteral("7"));
    Click("BtnClose");
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(QDialog::Rejected, editor_->result());
    EXPECT_EQ(params, ParamValues(session.sim.model));
    EXPECT_FALSE(session.ParamsChanged);

    dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
    Open();
    EXPECT_EQ(QStringLiteral("42.5"), ValueCell(0, 0));
}

TEST_F(ParameterEditorTest, OkWithoutChangesStillMarksTheParametersChanged) {
    dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
    // A rounded cell text would alter these two values, so the exact comparison after OK shows
    // that no digits are lost.
    session.sim.model.ParamVars[5].Value = 1234.5678;
    session.sim.model.ParamVars[9].Value = -2.5e-7;
    Open();
    const std::vector<double> params = ParamValues(session.sim.model);
    Click("BtnOK");
    EXPECT_EQ(QDialog::Accepted, editor_->result());
    EXPECT_TRUE(session.ParamsChanged);
    EXPECT_EQ(params, ParamValues(session.sim.model));
}

TEST_F(ParameterEditorTest, AValueThatIsNoNumberIsReportedAndNothingIsApplied) {
    struct Case {
        const char* button;
        bool confirmFirst;
    };
    for (const Case c : {Case{"BtnOK", false}, Case{"BtnUpdateProc", true}}) {
        SCOPED_TRACE(c.button);
        dialogs_.ExpectMessage(MessageKind::Warning, kNoDriver);
        Open();
        const std::vector<double> params = ParamValues(session.sim.model);
        // This entry is valid but must not be applied either: one bad cell stops the whole set.
        Type(0, 0, QStringLiteral("12"));
        Type(5, 1, QStringLiteral("1,5"));
        // Leaves the faulty page, so that the jump back to page 5 and its cell can be observed.
        editor_->PageControl()->SetActivePage(editor_->Page(0));
        if (c.confirmFirst) dialogs_.ExpectMessage(MessageKind::Warning, kConfirm, Answer::Ok);
        dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("'1,5' is not a valid floating point value"));
        Click(c.button);
        dialogs_.ExpectAllUsed();
        EXPECT_TRUE(editor_->isVisible());
        EXPECT_NE(QDialog::Accepted, editor_->result());
        EXPECT_EQ(params, ParamValues(session.sim.model));
        EXPECT_FALSE(session.ParamsChanged);
        EXPECT_EQ(editor_->Page(5), editor_->PageControl()->ActivePage());
        EXPECT_EQ(editor_->Page(5)->GridModel()->index(1, 2), editor_->Page(5)->Grid()->currentIndex());
        editor_->hide();
    }
}

// Follows whether the window system blocks a window for a modal one.
class BlockWatcher : public QObject {
public:
    bool blocked = false;
    // Qt sends these events to a window when a modal one starts or stops blocking it. Returning
    // false lets them pass on to the window.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked) blocked = true;
        if (event->type() == QEvent::WindowUnblocked) blocked = false;
        return false;
    }
};

TEST_F(ParameterEditorTest, ShowAllProcessesOpensTheProcessListAndUpdatesRefreshIt) {
    BlockWatcher watcher;
    data_->installEventFilter(&watcher);
    LoadExample();
    // Qt ignores a change of modality on a visible window, so it is set before Open().
    editor_->setWindowModality(Qt::ApplicationModal);
    Open();
    const int page = PageOf("Hd");
    const int hd = editor_->PageProcess(page);

    dialogs_.ExpectMessage(MessageKind::Warning, kConfirm, Answer::Ok);
    // Opening the list updates the process values first, so it asks the same question as the
    // update button.
    Click("BtnShowAllProcess");
    ASSERT_TRUE(data_->isVisible());
    EXPECT_FALSE(watcher.blocked) << "the list cannot be closed while the modal editor is open";
    EXPECT_EQ(TDataForm::View::Processes, data_->CurrentView());
    // Table rows are 0-based and processes 1-based; column 4 holds the value. The list shows 15
    // significant digits where the page label shows 5.
    const QModelIndex hdValue = data_->Grid()->model()->index(hd - 1, 4);
    EXPECT_EQ(QString::fromStdString(FormatGeneral(session.sim.model.ProcessVars[hd].Value, 15)), hdValue.data().toString());

    const QString shown = hdValue.data().toString();
    Type(page, 0, QStringLiteral("70"));
    // The consent given for the list also covers this update, and the open list must follow it
    // without being reopened.
    Click("BtnUpdateProc");
    EXPECT_NE(shown, hdValue.data().toString());
    EXPECT_EQ(QString::fromStdString(FormatGeneral(session.sim.model.ProcessVars[hd].Value, 15)), hdValue.data().toString());
    EXPECT_TRUE(data_->isVisible());

    Click("BtnOK");
    // Accepting the editor also closes the list it opened.
    EXPECT_FALSE(data_->isVisible());
    EXPECT_EQ(QDialog::Accepted, editor_->result());
}

}  // namespace
}  // namespace fex::ui

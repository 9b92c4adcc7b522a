/*
 * Tests the one data form in its two uses: a modal view for editing states and a modeless,
 * read-only view of processes. The fixture fills the session with values computed from each index,
 * so a test can work out what a cell should show. Edits go through the grid's model or real mouse
 * events, and results are read from the session. Marks reach the session at once while typed
 * values wait for OK, so the tests compare the states with a copy taken beforehand to see what was
 * kept or undone. Session arrays count from 1 and grid rows from 0: state i is on row i - 1.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/number_format.h"
#include "model/stypes.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/state_process_window.h"
#include "ui/state_process_table_model.h"

namespace fex::ui {
namespace {

using test::ScriptedDialogs;
using Col = DataGridModel;

// Handling one event can post others, so several rounds are run to let such chains settle.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Compares elements 1 to count, since the arrays are used from 1. Symbol, name and units are left
// out, being nothing the form edits. Values are compared exactly, so a NaN would count as a
// difference even against itself.
bool SameStates(int count, const TStateArray& a, const TStateArray& b) {
    for (int i = 1; i <= count; ++i) {
        if (a[i].Value != b[i].Value || a[i].HoldConstant != b[i].HoldConstant || a[i].Reset != b[i].Reset) return false;
    }
    return true;
}

class DataFormTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    // The session is started first because the counts in ModelDef are read from it. The marks
    // follow different periods so they can be told apart: state 3 is held only, state 4 reset
    // only, state 12 both and state 1 neither. Multiples of 1.5 and of an eighth are exact in
    // binary, so tests can compare them with ==.
    void SetUp() override {
        session.Start();
        for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) {
            session.sim.model.StateVars[i].Value = i * 1.5;
            session.sim.model.StateVars[i].HoldConstant = i % 3 == 0;
            session.sim.model.StateVars[i].Reset = i % 4 == 0;
        }
        for (int p = 1; p <= session.sim.model.ModelDef.NumProcesses; ++p) session.sim.model.ProcessVars[p].Value = p / 8.0;
        // Starts true so that a test can see OK turn it off and Cancel leave it alone.
        session.OutputAvailable = true;
        form_ = std::make_unique<TDataForm>(session, dialogs_);
    }
    void TearDown() override {
        // The form is destroyed before the check, so a message raised during its destruction would
        // still be counted.
        form_.reset();
        dialogs_.ExpectAllUsed();
    }

    // Shows the states view modally and runs `whileOpen` inside it; the window must be
    // closed by then.
    int ShowStates(const std::function<void()>& whileOpen) {
        // The call to ShowStates below blocks until the window closes, so the actions are put on a
        // zero timer that fires from the modal event loop. If they leave the window open, the
        // failure is recorded and done(-1) ends the loop, as the test would otherwise hang; -1 is
        // neither Accepted nor Rejected, so the caller's check of the result fails too.
        QTimer::singleShot(0, [this, whileOpen] {
            whileOpen();
            if (form_->isVisible()) {
                ADD_FAILURE() << "the states view is still open";
                form_->done(-1);
            }
        });
        return form_->ShowStates();
    }

    QAbstractItemModel* Grid() { return form_->Grid()->model(); }
    QString Cell(int row, int column) { return Grid()->index(row, column).data().toString(); }
    // A cell without a check box returns an invalid variant, which converts to 0, the value of
    // Qt::Unchecked, and so reads as not ticked.
    bool Ticked(int row, int column) { return Grid()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked; }
    QPushButton* Button(const char* name) { return form_->findChild<QPushButton*>(QString::fromUtf8(name)); }
    void Click(const char* name) {
        Button(name)->click();
        ProcessEvents();
    }
    // A mouse click in the middle of the cell, as on its check box.
    void ClickCell(int row, int column) {
        // visualRect gives viewport coordinates, which is why the events go to the viewport and
        // not to the view itself. sendEvent delivers them before it returns, so callers can check
        // the session on the next line.
        QTableView* view = form_->Grid();
        const QRect rect = view->visualRect(Grid()->index(row, column));
        const QPointF pos = rect.center();
        const QPointF global = view->viewport()->mapToGlobal(pos);
        QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &press);
        // The buttons argument is the state after the event, so it is NoButton on release although
        // the left button caused it.
        QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &release);
    }
    void SetValue(int row, const QString& text) {
        // The model accepts whatever text is given here, even "1.2.3"; whether it is a number is
        // decided when OK is pressed.
        EXPECT_TRUE(Grid()->setData(Grid()->index(row, Col::ValueColumn), text, Qt::EditRole));
    }

    // Declared before the form, which is built with it, so it is destroyed after the form.
    ScriptedDialogs dialogs_;
    std::unique_ptr<TDataForm> form_;
};

TEST_F(DataFormTest, TheStatesViewListsEveryStateWithItsMarksAndOnlyTheValueColumnEditable) {
    const int result = ShowStates([this] {
        EXPECT_TRUE(form_->isModal() || form_->testAttribute(Qt::WA_ShowModal));
        EXPECT_EQ(QStringLiteral("State Variables"), form_->windowTitle());
        EXPECT_EQ(TDataForm::View::States, form_->CurrentView());
        const char* headings[] = {"HoldConstant?", "Reset?", "State Symbol", "State Variable Name",
                                  "State Variable Value", "State Variable Units"};
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(QString::fromUtf8(headings[column]), Grid()->headerData(column, Qt::Horizontal).toString());
            EXPECT_FALSE(form_->Grid()->isColumnHidden(column));
        }
        ASSERT_EQ(session.sim.model.ModelDef.NumStates, Grid()->rowCount());
        for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) {
            SCOPED_TRACE(i);
            const int row = i - 1;
            EXPECT_EQ(QString::fromStdString(session.sim.model.StateVars[i].Symbol), Cell(row, Col::SymbolColumn));
            EXPECT_EQ(QString::fromStdString(session.sim.model.StateVars[i].Name), Cell(row, Col::NameColumn));
            // The value column must show the number at 15 digits as FormatGeneral writes it; for
            // state 3 that is the text for 4.5.
            EXPECT_EQ(QString::fromStdString(FormatGeneral(i * 1.5, 15)), Cell(row, Col::ValueColumn));
            EXPECT_EQ(QString::fromStdString(session.sim.model.StateVars[i].Units), Cell(row, Col::UnitsColumn));
            EXPECT_EQ(i % 3 == 0, Ticked(row, Col::HoldColumn));
            EXPECT_EQ(i % 4 == 0, Ticked(row, Col::ResetColumn));
        }
        for (int column = 0; column < 6; ++column) {
            SCOPED_TRACE(column);
            const QModelIndex cell = Grid()->index(0, column);
            // The value column alone can be selected and edited, and it alone has no background of
            // its own. The test for check boxes relies on the hold and reset columns being 0 and
            // 1.
            const bool value = column == Col::ValueColumn;
            EXPECT_EQ(value, bool(cell.flags() & Qt::ItemIsSelectable));
            EXPECT_EQ(value, bool(cell.flags() & Qt::ItemIsEditable));
            EXPECT_EQ(column <= Col::ResetColumn, bool(cell.flags() & Qt::ItemIsUserCheckable));
            EXPECT_EQ(!value, cell.data(Qt::BackgroundRole).isValid());
        }
        EXPECT_EQ(Grid()->index(0, Col::ValueColumn), form_->Grid()->currentIndex());
        // Moving to a name cell is refused outright: the current cell stays on row 0 and does not
        // slide to the value cell of row 7. The same row's value cell is then accepted.
        form_->Grid()->setCurrentIndex(Grid()->index(7, Col::NameColumn));
        EXPECT_EQ(Grid()->index(0, Col::ValueColumn), form_->Grid()->currentIndex());
        form_->Grid()->setCurrentIndex(Grid()->index(7, Col::ValueColumn));
        EXPECT_EQ(Grid()->index(7, Col::ValueColumn), form_->Grid()->currentIndex());
        EXPECT_TRUE(form_->Grid()->horizontalHeader()->font().bold());
        EXPECT_EQ(form_->Grid()->rowHeight(0), form_->Grid()->horizontalHeader()->height());
        EXPECT_TRUE(Button("BtnOK")->isVisible());
        EXPECT_EQ(QStringLiteral("&Cancel"), Button("BtnCancel")->text());
        Click("BtnCancel");
    });
    EXPECT_EQ(QDialog::Rejected, result);
}

TEST_F(DataFormTest, CheckBoxesActAtOnceAndEveryWayOfCancellingRestoresTheMarks) {
    // A copy, not a reference, as the clicks below change the session's states directly.
    const TStateArray before = session.sim.model.StateVars;
    const std::function<void()> cancels[] = {
        [this] { Click("BtnCancel"); },
        [this] { form_->close(); },
        [this] { form_->reject(); },
    };
    // Each pass needs the previous one to have restored the marks, because a click toggles and
    // would otherwise start from the wrong state.
    for (const auto& cancel : cancels) {
        const int result = ShowStates([&] {
            ClickCell(0, Col::HoldColumn);
            ClickCell(2, Col::HoldColumn);
            ClickCell(3, Col::ResetColumn);
            ClickCell(60, Col::ResetColumn);
            // Row 0 is state 1, which starts unheld and becomes held; row 2 is state 3, held at
            // first and now released; row 3 is state 4, whose reset mark goes off. The session
            // shows this while the window is still open.
            EXPECT_TRUE(session.sim.model.StateVars[1].HoldConstant);
            EXPECT_FALSE(session.sim.model.StateVars[3].HoldConstant);
            EXPECT_FALSE(session.sim.model.StateVars[4].Reset);
            EXPECT_EQ(!before[61].Reset, session.sim.model.StateVars[61].Reset);
            // A typed value left pending: state 6 holds 9.0 and must still hold it after the
            // cancel.
            SetValue(5, QStringLiteral("77"));
            cancel();
        });
        EXPECT_EQ(QDialog::Rejected, result);
        EXPECT_TRUE(SameStates(session.sim.model.ModelDef.NumStates, before, session.sim.model.StateVars));
        EXPECT_FALSE(session.ParamsChanged);
        EXPECT_TRUE(session.OutputAvailable);
    }
}

TEST_F(DataFormTest, OkTakesTheValuesAndMarksAndMarksTheInputsChanged) {
    const int result = ShowStates([this] {
        // Spaces around the number and an exponent are accepted, giving 2500.
        SetValue(0, QStringLiteral(" 2.5E3 "));
        SetValue(60, QStringLiteral("-0.125"));
        ClickCell(1, Col::ResetColumn);
        Click("BtnOK");
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(2500.0, session.sim.model.StateVars[1].Value);
    EXPECT_EQ(-0.125, session.sim.model.StateVars[61].Value);
    // State 2 had only its mark clicked, so its value stays 2 * 1.5 = 3.0 while its reset mark
    // goes from off to on.
    EXPECT_EQ(3.0, session.sim.model.StateVars[2].Value);
    EXPECT_TRUE(session.sim.model.StateVars[2].Reset);
    EXPECT_TRUE(session.ParamsChanged);
    EXPECT_FALSE(session.OutputAvailable);
    // Closing empties the grid down to two blank rows, so the states' rows are not kept between
    // showings.
    EXPECT_EQ(2, Grid()->rowCount());
    EXPECT_TRUE(Cell(0, Col::SymbolColumn).isEmpty());

    // Unchanged, OK still says that the inputs changed.
    session.ParamsChanged = false;
    session.OutputAvailable = true;
    const TStateArray before = session.sim.model.StateVars;
    EXPECT_EQ(QDialog::Accepted, ShowStates([this] { Click("BtnOK"); }));
    EXPECT_TRUE(session.ParamsChanged);
    EXPECT_FALSE(session.OutputAvailable);
    EXPECT_TRUE(SameStates(session.sim.model.ModelDef.NumStates, before, session.sim.model.StateVars));
}

TEST_F(DataFormTest, AValueThatIsNoNumberKeepsTheWindowOpenAndChangesNothing) {
    const TStateArray before = session.sim.model.StateVars;
    const int result = ShowStates([&] {
        // Good values are placed on both sides of the bad one. Row 2 shows that nothing is stored
        // before the whole column has been checked, since a row-by-row store would already have
        // changed state 3.
        SetValue(2, QStringLiteral("4"));
        SetValue(9, QStringLiteral("1.2.3"));
        SetValue(20, QStringLiteral("8"));
        dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("'1.2.3' is not a valid floating point value"));
        Click("BtnOK");
        // Checked here as well as in TearDown, to tie the message to this click and not to the
        // second OK.
        dialogs_.ExpectAllUsed();
        EXPECT_TRUE(form_->isVisible());
        EXPECT_TRUE(SameStates(session.sim.model.ModelDef.NumStates, before, session.sim.model.StateVars));
        EXPECT_FALSE(session.ParamsChanged);
        EXPECT_TRUE(session.OutputAvailable);
        EXPECT_EQ(session.sim.model.ModelDef.NumStates, Grid()->rowCount());
        // The cell that failed becomes the current one, ready for correction.
        EXPECT_EQ(Grid()->index(9, Col::ValueColumn), form_->Grid()->currentIndex());

        // Only the bad cell is retyped. The 4 and the 8 entered earlier must still be in the grid,
        // because the second OK is expected to store them.
        SetValue(9, QStringLiteral("9"));
        Click("BtnOK");
    });
    EXPECT_EQ(QDialog::Accepted, result);
    EXPECT_EQ(4.0, session.sim.model.StateVars[3].Value);
    EXPECT_EQ(9.0, session.sim.model.StateVars[10].Value);
    EXPECT_EQ(8.0, session.sim.model.StateVars[21].Value);
}

TEST_F(DataFormTest, TheProcessesViewListsDerivativesFirstReadOnlyAndRefreshesInPlace) {
    // This view is modeless, so the call returns with the window open and the test goes on without
    // a timer.
    form_->ShowProcess();
    ProcessEvents();
    ASSERT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->testAttribute(Qt::WA_ShowModal));
    EXPECT_TRUE(form_->ShowsProcesses());
    EXPECT_EQ(QStringLiteral("Process Variables"), form_->windowTitle());
    EXPECT_TRUE(form_->Grid()->isColumnHidden(Col::HoldColumn));
    EXPECT_TRUE(form_->Grid()->isColumnHidden(Col::ResetColumn));
    const char* headings[] = {"Process Symbol", "Process Name", "Process Value", "Process Units"};
    // The first two columns are hidden here, so heading 0 belongs to column 2.
    for (int column = 2; column < 6; ++column)
        EXPECT_EQ(QString::fromUtf8(headings[column - 2]), Grid()->headerData(column, Qt::Horizontal).toString());
    EXPECT_FALSE(Button("BtnOK")->isVisible());
    EXPECT_EQ(QStringLiteral("&Close"), Button("BtnCancel")->text());

    ASSERT_EQ(session.sim.model.ModelDef.NumProcesses, Grid()->rowCount());
    // The first NumStates processes are the states' derivatives, in state order, named "d" +
    // symbol + "dt". The model's other processes follow, the first of them on row NumStates.
    for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i)
        EXPECT_EQ(QString::fromStdString("d" + session.sim.model.StateVars[i].Symbol + "dt"), Cell(i - 1, Col::SymbolColumn)) << i;
    // A state's rate keeps its name and units apart from the derivative's marks.
    EXPECT_EQ(QStringLiteral("d(C: foliar)/dt"), Cell(0, Col::NameColumn));
    EXPECT_EQ(QStringLiteral("g C m-2 ground day-1"), Cell(0, Col::UnitsColumn));
    EXPECT_EQ(QString::fromStdString(session.sim.model.ProcessVars[session.sim.model.ModelDef.NumStates + 1].Symbol), Cell(session.sim.model.ModelDef.NumStates, Col::SymbolColumn));
    for (int p = 1; p <= session.sim.model.ModelDef.NumProcesses; ++p) {
        EXPECT_EQ(QString::fromStdString(FormatGeneral(p / 8.0, 15)), Cell(p - 1, Col::ValueColumn)) << p;
        for (int column = 0; column < 6; ++column) {
            const Qt::ItemFlags flags = Grid()->index(p - 1, column).flags();
            EXPECT_FALSE(flags & (Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        }
    }

    // No cell can be selected in this view, so setting a current cell leaves none.
    form_->Grid()->setCurrentIndex(Grid()->index(3, Col::ValueColumn));
    EXPECT_FALSE(form_->Grid()->currentIndex().isValid());

    QScrollBar* scroll = form_->Grid()->verticalScrollBar();
    // Scrolled to the middle so that a jump back to the top during the update would be noticed.
    scroll->setValue(scroll->maximum() / 2);
    const int position = scroll->value();
    // A persistent index goes invalid when a model is reset, so its survival shows that
    // UpdateProcess refreshes the values in place. Row 150 is process 151.
    const QPersistentModelIndex watched = Grid()->index(150, Col::ValueColumn);
    session.sim.model.ProcessVars[151].Value = -3.75e-12;
    form_->UpdateProcess();
    EXPECT_TRUE(watched.isValid());
    EXPECT_EQ(QStringLiteral("-3.75E-12"), watched.data().toString());
    EXPECT_EQ(position, scroll->value());
    EXPECT_EQ(session.sim.model.ModelDef.NumProcesses, Grid()->rowCount());

    Click("BtnCancel");
    EXPECT_FALSE(form_->isVisible());
}

TEST_F(DataFormTest, ClosingTheProcessesViewPutsTheSavedStatesBack) {
    const TStateArray before = session.sim.model.StateVars;
    form_->ShowProcess();
    // The states are changed after the view has opened, standing in for what a run does to them.
    // State 4 held 6.0 with its reset mark on, and closing must bring back both, which means the
    // copy was taken when the view was shown.
    session.sim.model.StateVars[4].Value = -1.0;
    session.sim.model.StateVars[4].Reset = !session.sim.model.StateVars[4].Reset;
    Click("BtnCancel");
    EXPECT_TRUE(SameStates(session.sim.model.ModelDef.NumStates, before, session.sim.model.StateVars));
    EXPECT_EQ(2, Grid()->rowCount());
}

}  // namespace
}  // namespace fex::ui

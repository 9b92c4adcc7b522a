/*
 * Opens the parameter, state and driver editors through menu actions and the options dialog, and
 * checks what they leave in the session and in the main window's boxes. A test first hands
 * WhenModalShown a callback and then triggers the action; the callback works the dialog while it
 * is open. The checks after the trigger rely on the dialog being finished by then. Answers to file
 * dialogs are likewise set through dialogs before the button that asks for them is clicked.
 */
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "fileio/number_format.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/colour_tabs/hue_page_control.h"
#include "ui/options_dialog.h"
#include "ui/state_process_window.h"
#include "ui/main_window/main_window.h"
#include "ui/driver_editor.h"
#include "ui/parameter_editor.h"

namespace fex::ui {
namespace {

using test::Child;
using test::WhenModalShown;

// The editors as the program opens them: from the main window's menus and the options
// dialog, with the main window's driver reader messages and file commands.
class EditorCommandsTest : public test::AppWindowsTest {
protected:
    void SetUp() override {
        // The examples are copied before their names are typed, so that the names refer to
        // existing files.
        AppWindowsTest::SetUp();
        CopyExamples();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("o.out"));
    }
    static void ClickIn(QWidget* window, const char* button) {
        window->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    }
};

TEST_F(EditorCommandsTest, TheParameterEditorComputesAtTheStartTimeAndOkMarksTheParametersChanged) {
    ASSERT_FALSE(session.ParamsChanged);
    TFmParameter* editor = &Main().ParameterEditor();
    // Filled inside the callback, while the editor is open, and compared with the model once it
    // has closed.
    QString label;
    auto ran = WhenModalShown([&](QWidget* modal) {
        ASSERT_EQ(editor, modal);
        EXPECT_EQ(QStringLiteral("Parameters - File: forest.par"), editor->windowTitle());
        label = editor->Page(0)->MiddleLabel()->text();
        ClickIn(editor, "BtnOK");
    });
    Child<QAction>(Main(), "MIEditParam")->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(QString::fromStdString(FormatGeneral(session.sim.model.ProcessVars[editor->PageProcess(0)].Value, 5)), label);
    // Had nothing been computed, the label and the model's value could both be 0 and the
    // comparison above would still hold.
    EXPECT_NE(QStringLiteral("0"), label);
    EXPECT_TRUE(session.ParamsChanged);
}

TEST_F(EditorCommandsTest, TheOptionsDialogOpensTheStatesView) {
    auto options = WhenModalShown([&](QWidget* modal) {
        ASSERT_EQ(static_cast<QWidget*>(&Options()), modal);
        auto states = WhenModalShown([&](QWidget* inner) {
            ASSERT_EQ(&Main().StateWindow(), inner);
            EXPECT_EQ(QStringLiteral("State Variables"), inner->windowTitle());
            ClickIn(inner, "BtnOK");
        });
        // The inner callback has to be registered before this call, because the states window
        // opens and closes within it.
        Options().BtnOpenStatesClick();
        EXPECT_TRUE(*states);
        ClickIn(modal, "BtnCancel");
    });
    Main().findChild<QAction*>(QStringLiteral("MISpecialRun"))->trigger();
    EXPECT_TRUE(*options);
    // The mark is expected although the options dialog itself is left with Cancel.
    EXPECT_TRUE(session.ParamsChanged);
}

TEST_F(EditorCommandsTest, ADriverFileSavedUnderANewNameBecomesTheMainWindowsDriverFile) {
    const QString saved = folder.Path(QStringLiteral("edited.drr"));
    dialogs.AnswerSaveFile(saved);
    auto ran = WhenModalShown([&](QWidget* modal) {
        auto* note = qobject_cast<TFmNote*>(modal);
        ASSERT_NE(nullptr, note);
        EXPECT_TRUE(note->windowTitle().startsWith(QStringLiteral("Driver Variables - ")));
        // A new file shows two header lines, so more than three blocks means that data was loaded
        // as well.
        EXPECT_GT(note->Drivers()->document()->blockCount(), 3);
        ClickIn(note, "BtnSaveFile");
    });
    Child<QAction>(Main(), "MIEditDrv2")->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(saved.toStdString(), session.DriverFileName());
    EXPECT_EQ(saved, Child<QLineEdit>(Main(), "DriverBox")->text());
}

TEST_F(EditorCommandsTest, ChoosingANewDriverFileInTheEditorShowsItsHeaderLinesOnly) {
    const QString fresh = folder.Path(QStringLiteral("fresh.drr"));
    dialogs.AnswerOpenFile(fresh);
    QStringList shown;
    auto ran = WhenModalShown([&](QWidget* modal) {
        auto* note = qobject_cast<TFmNote*>(modal);
        ASSERT_NE(nullptr, note);
        ClickIn(note, "BtnChooseFile");
        shown = note->Drivers()->toPlainText().split(QLatin1Char('\n'));
        EXPECT_EQ(QStringLiteral("Driver Variables - ") + fresh, note->windowTitle());
        ClickIn(note, "BtnClose");
    });
    Child<QAction>(Main(), "MIEditDrv")->trigger();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(fresh.toStdString(), session.DriverFileName());
    EXPECT_TRUE(session.NewDriverFile);
    // A newline after the second header would give a third, empty entry in the split, so the count
    // rules that out and also guards the two indexes below.
    ASSERT_EQ(2, shown.size());
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Time                      ")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("days                      ")));
}

}  // namespace
}  // namespace fex::ui

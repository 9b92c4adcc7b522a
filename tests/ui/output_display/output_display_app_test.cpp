/*
 * Checks the output display wired into the whole program, where it belongs to the main window and
 * its requests reach the real run and reload. Tests work as a user does: text is typed and the box
 * left, buttons are clicked, and confirmations are queued beforehand in the order they will be
 * asked. What counts afterwards is the session's model values and flags and the rows the display
 * has read.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "desktop/desktop_session.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/reload_dialog.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/main_window/main_window.h"

namespace fex::ui::test {
namespace {

// The display among all the program's windows: its calibration run is the main window's
// Run, and the main window's Re&load is the reload dialog.
class DisplayInProgramTest : public AppWindowsTest {
protected:
    // The reload choice is reached through a free function and not held by the fixture, so both
    // parts are set for each test.
    void SetUp() override {
        AppWindowsTest::SetUp();
        SharedReloadChoice().SetParams(true);
        SharedReloadChoice().SetStates(true);
        Main().show();
        CopyExamples();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    }

    void SetStopTime(const QString& stop) {
        auto* box = Main().findChild<QLineEdit*>(QStringLiteral("MEStopTime"));
        TypeInto(box, stop);
        LeaveBox(box);
    }

    TFmDisplayData& Display() { return Main().Display(); }
};

TEST_F(DisplayInProgramTest, TheCalibrationRunIsTheMainWindowsRunWithTheTypedValue) {
    SetStopTime(QStringLiteral("10"));
    Main().findChild<QPushButton*>(QStringLiteral("BtnRun"))->click();
    Display().SetDataFileName(folder.File(QStringLiteral("run.out")));
    // Stale data makes show() read the file. A stop time of 10 gives 11 rows, one more than the
    // stop time, and 15 later gives 16.
    Display().SetDataStale(true);
    Display().show();
    ASSERT_EQ(11, Display().Table().DataRowCount());

    const int i = FindSymbolIndex(session.sim.model, skParam, session.sim.model.ParamVars[7].Symbol);
    const double fileValue = session.sim.model.ParamVars[i].Value;
    TCalibrationPanel& panel = Display().Calibration();
    panel.AssignSlot(1, i);
    TypeInto(panel.SlotField(1), QStringLiteral("0.5"));
    LeaveBox(panel.SlotField(1));
    // Leaving the field writes the typed value to the model at once, but the parameters do not
    // count as changed until a run has used it.
    ASSERT_EQ(0.5, session.sim.model.ParamVars[i].Value);
    EXPECT_FALSE(session.ParamsChanged);

    // A longer run this time, so the rows read afterwards are visibly the new run's.
    SetStopTime(QStringLiteral("15"));
    // Reloading parameters is on from SetUp, so this click turns it off and the typed value
    // survives the run. The second click further down turns it on again, and then the file's value
    // would replace the typed one, hence the extra question there.
    panel.ParamsBox()->click();
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Rerun model using current run options?"),
                          Answer::Yes);
    Display().findChild<QPushButton*>(QStringLiteral("BtnRunCalibrate"))->click();
    EXPECT_EQ(16, Display().Table().DataRowCount());
    EXPECT_EQ(0.5, session.sim.model.ParamVars[i].Value);
    EXPECT_TRUE(session.ParamsChanged) << "a typed value that ran is to be saved on exit";
    EXPECT_TRUE(Display().isEnabled());

    panel.ParamsBox()->click();
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Rerun model using current run options?"),
                          Answer::Yes);
    dialogs.ExpectMessage(MessageKind::Confirmation,
                          QStringLiteral("A slot holds a typed value that the reload from the parameter file would "
                                         "replace. Run with the typed values (Parameters not reloaded for this run)? "
                                         "No runs with the file's values."),
                          Answer::No);
    panel.Rerun();
    EXPECT_EQ(fileValue, session.sim.model.ParamVars[i].Value) << "with Parameters checked the file's value is run";
    EXPECT_EQ(16, Display().Table().DataRowCount());
    Display().hide();
}

TEST_F(DisplayInProgramTest, TheMainWindowsReloadOpensTheReloadDialog) {
    const double fileValue = session.sim.model.ParamVars[3].Value;
    session.sim.model.ParamVars[3].Value = fileValue + 1;
    // Registered before the click, because the click does not return while the modal dialog is
    // open. An ASSERT inside leaves just the lambda, and the flag is checked afterwards to show
    // that it ran.
    auto ran = WhenModalShown([](QWidget* modal) {
        auto* reload = qobject_cast<TDlgReload*>(modal);
        ASSERT_NE(nullptr, reload);
        reload->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
    });
    Main().findChild<QPushButton*>(QStringLiteral("BtnReload"))->click();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(fileValue, session.sim.model.ParamVars[3].Value);
    EXPECT_FALSE(session.OutputAvailable);
}

}  // namespace
}  // namespace fex::ui::test

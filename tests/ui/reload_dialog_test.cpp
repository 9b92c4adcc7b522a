/*
 * Tests the dialog that reads parameters and state variables back from the session's parameter
 * file. The fixture writes one set of values to a real file and then puts different ones in
 * memory, so a value alone shows whether it was reloaded or kept. Tests set the boxes, press a
 * button and look at the session, with any expected message scripted beforehand. The box choices
 * live in SharedReloadChoice, which the calibration panel follows too, so the fixture sets them
 * before building the dialog.
 */
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/ui/output_display/output_test_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/reload_dialog.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/parameter_picker.h"

namespace fex::ui {
namespace {

using test::ScriptedDialogs;

// Each file value differs from its edited partner, and all four are exact in binary, so plain
// equality checks hold after a trip through the file.
constexpr double FileParam = 0.25;
constexpr double EditedParam = 0.5;
constexpr double FileState = 11;
constexpr double EditedState = 99;

// Members are destroyed in reverse order, so dialog_ goes before the dialogs_ and session it was
// built on. The temporary folder is removed along with dir_.
class ReloadTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    void SetUp() override {
        session.Start();
        ASSERT_TRUE(dir_.isValid());
        // The choice is shared beyond one dialog, so boxes unchecked by one test could otherwise
        // carry over into the next.
        SharedReloadChoice().SetParams(true);
        SharedReloadChoice().SetStates(true);
        file_ = dir_.filePath(QStringLiteral("reload.par")).toStdString();
        // These values must be in the model before WriteParamFile runs, as they are what a reload
        // should bring back.
        session.sim.model.ParamVars[3].Value = FileParam;
        session.sim.model.StateVars[2].Value = FileState;
        session.sim.model.StateVars[2].Reset = true;
        session.sim.model.TotalResidual = 7;
        WriteParamFile(session.sim.model.ModelDef, file_, session.sim.model.ModelDef.NumParams, session.sim.model.ParamVars, session.sim.model.TotalResidual, session.sim.model.StateVars, session.sim.model.ModelDef.NumStates);
        session.SetParamFileName(file_);
        // From here memory and file disagree on everything the tests check: the parameter, the
        // state, its Reset flag and the residual. ParamsChanged is set so that a reload has
        // something to clear.
        session.sim.model.ParamVars[3].Value = EditedParam;
        session.sim.model.StateVars[2].Value = EditedState;
        session.sim.model.StateVars[2].Reset = false;
        session.sim.model.TotalResidual = 0;
        session.ParamsChanged = true;
        dialog_ = std::make_unique<TDlgReload>(session, dialogs_);
    }

    // Fails the test if a scripted message was never shown.
    void TearDown() override { dialogs_.ExpectAllUsed(); }

    // Also used for the refused file, so OK must close the dialog as accepted whether or not
    // anything was read.
    void PressOk() {
        dialog_->show();
        dialog_->findChild<QPushButton*>(QStringLiteral("BtnOK"))->click();
        EXPECT_FALSE(dialog_->isVisible());
        EXPECT_EQ(QDialog::Accepted, dialog_->result());
    }

    QTemporaryDir dir_;
    std::string file_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<TDlgReload> dialog_;
};

TEST_F(ReloadTest, ShowsItsDirectionsAndBothBoxesChecked) {
    EXPECT_EQ(QStringLiteral("Dialog"), dialog_->windowTitle());
    const QString text = dialog_->findChild<QPlainTextEdit*>(QStringLiteral("MoDirections"))->toPlainText();
    EXPECT_EQ(QStringLiteral("Choose which items to reload from the \nparameter file.  \nChanges to parameters or "
                             "state variables \nwhich \nhaven't been saved will be lost when you \nreload."),
              text);
    EXPECT_EQ(QStringLiteral("Parameters"), dialog_->ParamsBox()->text());
    EXPECT_EQ(QStringLiteral("State Variables"), dialog_->StatesBox()->text());
    EXPECT_TRUE(dialog_->ParamsBox()->isChecked());
    EXPECT_TRUE(dialog_->StatesBox()->isChecked());
}

TEST_F(ReloadTest, OkTakesOverWhatTheBoxesChoose) {
    struct Case {
        bool params;
        bool states;
    };
    // One dialog serves all four combinations, so the edited values are put back on each pass;
    // otherwise the values loaded by the first would hide a failure in the next. With {true,
    // false} the parameter becomes 0.25, the state stays 99, Reset stays false and the residual
    // becomes 7.
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(::testing::Message() << "params " << c.params << ", states " << c.states);
        session.sim.model.ParamVars[3].Value = EditedParam;
        session.sim.model.StateVars[2].Value = EditedState;
        session.sim.model.StateVars[2].Reset = false;
        session.sim.model.TotalResidual = 0;
        session.ParamsChanged = true;
        dialog_->ParamsBox()->setChecked(c.params);
        dialog_->StatesBox()->setChecked(c.states);
        PressOk();
        EXPECT_EQ(c.params ? FileParam : EditedParam, session.sim.model.ParamVars[3].Value);
        EXPECT_EQ(c.states ? FileState : EditedState, session.sim.model.StateVars[2].Value);
        // Reset is true in the file and false in memory, so it must equal the states choice: the
        // flag travels with the value.
        EXPECT_EQ(c.states, session.sim.model.StateVars[2].Reset);
        EXPECT_EQ(7, session.sim.model.TotalResidual) << "the residual is read whatever the boxes say";
        // Cleared even when both boxes are off and no value was taken over.
        EXPECT_FALSE(session.ParamsChanged);
    }
}

TEST_F(ReloadTest, AnIncompatibleFileIsReportedAndChangesNothing) {
    QString text = test::ReadAll(QString::fromStdString(file_));
    // Only the version text changes, so the rest of the file stays readable and the refusal can
    // come from the version alone. If the writer's version string changes, this replace finds
    // nothing and the file loads normally.
    text.replace(QStringLiteral("6.4.4.5"), QStringLiteral("5.0.0.1"));
    test::WriteAll(QString::fromStdString(file_), text);
    // Scripted before PressOk, because the message appears during the click.
    dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("The parameter file selected is not compatible with "
                                                              "this model. No parameters read."));
    PressOk();
    EXPECT_EQ(EditedParam, session.sim.model.ParamVars[3].Value);
    EXPECT_EQ(EditedState, session.sim.model.StateVars[2].Value);
    // The residual is otherwise taken whatever the boxes say, so 0 here shows that the refusal
    // comes before any value is stored. ParamsChanged stays true because the edits are still
    // unsaved.
    EXPECT_EQ(0, session.sim.model.TotalResidual);
    EXPECT_TRUE(session.ParamsChanged);
}

TEST_F(ReloadTest, CancelTakesNothing) {
    dialog_->show();
    dialog_->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    EXPECT_EQ(QDialog::Rejected, dialog_->result());
    EXPECT_EQ(EditedParam, session.sim.model.ParamVars[3].Value);
    EXPECT_EQ(EditedState, session.sim.model.StateVars[2].Value);
}

// Both pairs start checked. Each click is made on one window and checked on the other, in both
// directions, and the box that was not clicked must keep its state: the run ends with parameters
// on and states off.
TEST_F(ReloadTest, ItsBoxesAndTheCalibrationPanelsBoxesMoveTogether) {
    // The picker is declared first because the display is built on it and must be destroyed before
    // it.
    TFmParamList picker(session, dialogs_);
    TFmDisplayData display(session, dialogs_, picker);
    TCalibrationPanel& panel = display.Calibration();
    dialog_->ParamsBox()->click();
    EXPECT_FALSE(panel.ParamsBox()->isChecked());
    EXPECT_TRUE(panel.StatesBox()->isChecked());
    panel.StatesBox()->click();
    EXPECT_FALSE(dialog_->StatesBox()->isChecked());
    panel.ParamsBox()->click();
    EXPECT_TRUE(dialog_->ParamsBox()->isChecked());
    EXPECT_FALSE(dialog_->StatesBox()->isChecked());
}

}  // namespace
}  // namespace fex::ui

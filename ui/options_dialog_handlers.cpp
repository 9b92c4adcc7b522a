/*
 * Writes what the user enters in the run options dialog straight into the model's RunOptions, then
 * redraws the controls from that struct. A click or exit handler stores its value and calls
 * UpdateFmRunOptions, which corrects the boxes and reports which option groups differ from the
 * defaults. Nothing waits for OK: FormShow keeps a copy in SavedRunOptions, and Cancel puts it
 * back together with the Reset marks recorded in clearedMarks_. The updating_ flag stops the
 * refresh from re-entering itself when it runs a box's handler.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "desktop/desktop_session.h"
#include "engine/run_option_checks.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "model/stypes.h"
#include "ui/options_dialog.h"
#include "ui/options_dialog_rules.h"
#include "ui/user_dialogs.h"
#include "ui/error_report.h"

namespace fex::ui {

namespace {

QString General(double value) { return QString::fromStdString(FormatGeneral(value, 15)); }

}  // namespace

void TFmOptions::Warn(const std::string& text) {
    dialogs_.Message(this, MessageKind::Warning, QString::fromStdString(text), Buttons::Ok);
}

void TFmOptions::RefreshMainWindow() { emit RunOptionsChanged(); }

void TFmOptions::StepTaken() {
    session_.RunReady = false;
    session_.OutputAvailable = false;
}

// The refresh comes before the copy because it can itself change RunOptions (a normal run loses
// its special flags), so Cancel returns to the corrected options. The list is emptied last, so
// marks dropped by that refresh are not given back. An opener name that matches neither item shows
// the output page.
void TFmOptions::FormShow() {
    const QString& item = openedFrom_;
    if (item == QLatin1String("MITimeSteps")) PcOptions->setCurrentWidget(TsTimeSteps);
    else if (item == QLatin1String("MISpecialRun")) PcOptions->setCurrentWidget(TsRunOptions);
    else PcOptions->setCurrentWidget(TsOutputOptions);
    UpdateFmRunOptions();
    session_.sim.model.SavedRunOptions = session_.sim.model.RunOptions;
    clearedMarks_.clear();
}

// States are numbered from 1, so the loop includes NumStates. Marks are recorded only while the
// dialog is visible, since only then can Cancel restore them; SelectNormalRun on a hidden dialog
// clears them for good. With marks on states 2 and 5, the list receives 2 and 5.
void TFmOptions::ClearResetMarks() {
    for (int i = 1; i <= session_.sim.model.ModelDef.NumStates; ++i) {
        if (!session_.sim.model.StateVars[i].Reset) continue;
        session_.sim.model.StateVars[i].Reset = false;
        if (isVisible()) clearedMarks_.push_back(i);
    }
}

// Qt's setChecked does not emit clicked, so the handler is called here. The box changes first
// because the handler reads isChecked() to get the new option value.
void TFmOptions::SetCheckedByCode(QCheckBox* box, bool checked, void (TFmOptions::*handler)()) {
    if (box->isChecked() == checked) return;
    box->setChecked(checked);
    (this->*handler)();
}

void TFmOptions::UpdateFmRunOptions() {
    // Unchecking a box below runs its handler, which comes back here; the outer call
    // finishes the refresh.
    if (updating_) return;
    updating_ = true;
    TRunOptions& o = session_.sim.model.RunOptions;
    const TRunOptions& d = session_.sim.model.DefaultRunOptions;
    QWidget* const special[] = {CbRepeatDrivers, CbResetStates, CbHoldStatesConstant, CbRuntoSS,
                                EdRepeatDriveTime, EdResetStateTime, BtnOpenStates, LblSSCriteria,
                                EdSSCriteria, LblSSTime, EdSSTime};
    if (o.NormalRun) {
        RbNormalRun->setChecked(true);
        // A box that was still checked runs its handler, which clears its flag; for CbResetStates
        // that also drops the states' Reset marks. The nested refresh returns at once because
        // updating_ is set.
        SetCheckedByCode(CbRepeatDrivers, false, &TFmOptions::CbRepeatDriversClick);
        SetCheckedByCode(CbResetStates, false, &TFmOptions::CbResetStatesClick);
        SetCheckedByCode(CbHoldStatesConstant, false, &TFmOptions::CbHoldStatesConstantClick);
        SetCheckedByCode(CbRuntoSS, false, &TFmOptions::CbRuntoSSClick);
        // A normal run carries no special option, whatever the boxes showed before.
        o.RepeatDrivers = o.ResetStates = o.HoldStatesConstant = o.RunToSteadyState = false;
        for (QWidget* control : special) control->setEnabled(false);
        EdRepeatDriveTime->setText(QString::number(o.RepeatDriversEvery));
        EdResetStateTime->setText(QString::number(o.ResetStatesEvery));
        // SSCriteria is kept as a fraction and shown as a percentage: 0.05 appears as 5, and
        // EdSSCriteriaExit divides by 100 on the way back.
        EdSSCriteria->setText(General(o.SSCriteria * 100));
        EdSSTime->setText(QString::number(o.SSCheckTime));
    } else {
        RbSpecialRun->setChecked(true);
        for (QWidget* control : special) control->setEnabled(true);
        CbRepeatDrivers->setChecked(o.RepeatDrivers);
        // An option that is off shows the default period, not the stored one. With RepeatDrivers
        // off, RepeatDriversEvery at 48 and a default of 24, the box reads 24 while the struct
        // keeps 48.
        EdRepeatDriveTime->setText(QString::number(o.RepeatDrivers ? o.RepeatDriversEvery : d.RepeatDriversEvery));
        CbResetStates->setChecked(o.ResetStates);
        EdResetStateTime->setText(QString::number(o.ResetStates ? o.ResetStatesEvery : d.ResetStatesEvery));
        CbHoldStatesConstant->setChecked(o.HoldStatesConstant);
        CbRuntoSS->setChecked(o.RunToSteadyState);
        EdSSCriteria->setText(General((o.RunToSteadyState ? o.SSCriteria : d.SSCriteria) * 100));
        EdSSTime->setText(QString::number(o.RunToSteadyState ? o.SSCheckTime : d.SSCheckTime));
    }

    // End-of-run output and appending set this mark whatever the defaults are. With interval
    // output and no appending it depends on step and offset: a step of 0.5 against a default of 1
    // is marked.
    bool outputMarked;
    if (o.OutputEndOnly) {
        RbOutEndofRunOnly->setChecked(true);
        EdOutputTimeStep->setEnabled(false);
        EdOutputOffset->setEnabled(false);
        outputMarked = true;
    } else {
        RbOutputIntervals->setChecked(true);
        EdOutputTimeStep->setText(General(o.OutputStep));
        EdOutputOffset->setText(General(o.OutputOffset));
        EdOutputTimeStep->setEnabled(true);
        EdOutputOffset->setEnabled(true);
        outputMarked = o.OutputStep != d.OutputStep || o.OutputOffset != d.OutputOffset;
    }
    CbAppendOutput->setChecked(o.AppendOutput);
    if (o.AppendOutput) outputMarked = true;

    METimeStep->setText(General(o.TimeStep));
    MEDiscreteStep->setText(General(o.DiscreteStep));
    const bool stepsMarked = o.TimeStep != d.TimeStep || o.DiscreteStep != d.DiscreteStep;
    MeErrorMult->setText(QString::number(o.ErrorMult));

    // Emitted before updating_ is cleared, so a directly connected slot that calls this refresh
    // again gets an immediate return.
    emit ChangedOptionsMarked(outputMarked, stepsMarked);
    updating_ = false;
}

void TFmOptions::SelectNormalRun() {
    RbNormalRun->setChecked(true);
    RbNormalRunClick();
}

// Reads the button instead of assuming it was chosen, so a switch to special run handled here
// stores NormalRun as false.
void TFmOptions::RbNormalRunClick() {
    session_.sim.model.RunOptions.NormalRun = RbNormalRun->isChecked();
    UpdateFmRunOptions();
}

void TFmOptions::CbRepeatDriversClick() {
    session_.sim.model.RunOptions.RepeatDrivers = CbRepeatDrivers->isChecked();
    UpdateFmRunOptions();
    // The flag is read again because the refresh turns it off in a normal run, and then the focus
    // stays where it is.
    if (session_.sim.model.RunOptions.RepeatDrivers) EdRepeatDriveTime->setFocus();
}

void TFmOptions::CbResetStatesClick() {
    session_.sim.model.RunOptions.ResetStates = CbResetStates->isChecked();
    if (!session_.sim.model.RunOptions.ResetStates) ClearResetMarks();
    UpdateFmRunOptions();
    if (session_.sim.model.RunOptions.ResetStates) EdResetStateTime->setFocus();
}

void TFmOptions::CbHoldStatesConstantClick() {
    session_.sim.model.RunOptions.HoldStatesConstant = CbHoldStatesConstant->isChecked();
    UpdateFmRunOptions();
}

void TFmOptions::CbRuntoSSClick() {
    session_.sim.model.RunOptions.RunToSteadyState = CbRuntoSS->isChecked();
    UpdateFmRunOptions();
}

void TFmOptions::PeriodExit(QLineEdit* box, const char* warning,
                            const std::function<void(const std::string&)>& apply) {
    const std::string text = box->text().toStdString();
    // Only the exact text "0" is skipped; "00", for example, goes to apply. A failure there sets
    // NormalRun, so the refresh at the end unchecks and disables all the special options, not just
    // the one being edited.
    if (text != "0") {
        CatchingErrors([&] { apply(text); }, [&](const std::string&) {
            Warn(warning);
            session_.sim.model.RunOptions.NormalRun = true;
        });
    }
    UpdateFmRunOptions();
}

void TFmOptions::EdRepeatDriveTimeExit() {
    PeriodExit(EdRepeatDriveTime, "Invalid driver repeat time. Run set to Normal run.", [this](const std::string& text) {
        // If the conversion throws, neither the period nor the flag has changed. The period is
        // stored before the box is checked, so the refresh run by the handler already shows it.
        // With the box already checked, only the period changes.
        session_.sim.model.RunOptions.RepeatDriversEvery = ParseIntegerText(text);
        SetCheckedByCode(CbRepeatDrivers, true, &TFmOptions::CbRepeatDriversClick);
    });
}

void TFmOptions::EdResetStateTimeExit() {
    PeriodExit(EdResetStateTime, "Invalid state variable reset time. Run set to Normal run.",
               [this](const std::string& text) {
                   session_.sim.model.RunOptions.ResetStatesEvery = ParseIntegerText(text);
                   SetCheckedByCode(CbResetStates, true, &TFmOptions::CbResetStatesClick);
               });
}

void TFmOptions::EdSSCriteriaExit() {
    PeriodExit(EdSSCriteria, "Invalid steady state criteria. Run set to Normal run.", [this](const std::string& text) {
        session_.sim.model.RunOptions.SSCriteria = ParseFloatText(text) / 100;
        SetCheckedByCode(CbRuntoSS, true, &TFmOptions::CbRuntoSSClick);
    });
    // After a failed conversion the refresh has turned this flag off, so the focus is not sent to
    // a box that is now disabled.
    if (session_.sim.model.RunOptions.RunToSteadyState) EdSSTime->setFocus();
}

void TFmOptions::EdSSTimeExit() {
    PeriodExit(EdSSTime, "Invalid steady state time. Run set to Normal run.", [this](const std::string& text) {
        session_.sim.model.RunOptions.SSCheckTime = ParseIntegerText(text);
        SetCheckedByCode(CbRuntoSS, true, &TFmOptions::CbRuntoSSClick);
    });
}

void TFmOptions::BtnOpenStatesClick() {
    emit StatesRequested();
}

void TFmOptions::RbOutputIntervalsClick() {
    session_.sim.model.RunOptions.OutputEndOnly = RbOutEndofRunOnly->isChecked();
    UpdateFmRunOptions();
    if (!session_.sim.model.RunOptions.OutputEndOnly) EdOutputTimeStep->setFocus();
}

void TFmOptions::CbAppendOutputClick() {
    session_.sim.model.RunOptions.AppendOutput = CbAppendOutput->isChecked();
    UpdateFmRunOptions();
}

void TFmOptions::EdOutputTimeStepExit() {
    ReportingErrors(dialogs_, this, [&] {
        if (!EdOutputTimeStep->text().isEmpty())
            if (auto warning = ApplyOutputStepText(session_.sim.model, EdOutputTimeStep->text().toStdString())) Warn(*warning);
    });
    UpdateFmRunOptions();
    if (!session_.sim.model.RunOptions.OutputEndOnly) EdOutputOffset->setFocus();
}

void TFmOptions::EdOutputOffsetExit() {
    ReportingErrors(dialogs_, this, [&] {
        if (!EdOutputOffset->text().isEmpty())
            if (auto warning = ApplyOutputOffsetText(session_.sim.model, EdOutputOffset->text().toStdString())) Warn(*warning);
    });
    UpdateFmRunOptions();
}

void TFmOptions::METimeStepExit() {
    // Qt's setText clears isModified(), so only typed text counts. The refresh that ends one exit
    // leaves the box unmodified, and passing through it again does not mark the earlier output as
    // outdated.
    if (!METimeStep->text().isEmpty() && METimeStep->isModified()) {
        ReportingErrors(dialogs_, this, [&] {
            const auto warning = ApplyTimeStepText(session_.sim.model, METimeStep->text().toStdString());
            // Other warnings accompany a value that was stored, so they outdate the earlier output
            // too. A refused step leaves the session flags alone, and a text that fails to convert
            // throws before this line.
            if (!warning || *warning != MsgTimeStepNotPositive) StepTaken();
            if (warning) Warn(*warning);
        });
        RefreshMainWindow();
    }
    UpdateFmRunOptions();
}

void TFmOptions::MEDiscreteStepExit() {
    if (!MEDiscreteStep->text().isEmpty() && MEDiscreteStep->isModified()) {
        ReportingErrors(dialogs_, this, [&] {
            const auto warning = ApplyDiscreteStepText(session_.sim.model, MEDiscreteStep->text().toStdString());
            if (!warning || *warning != MsgDiscreteStepNotPositive) StepTaken();
            if (warning) Warn(*warning);
        });
        RefreshMainWindow();
    }
    UpdateFmRunOptions();
}

void TFmOptions::MeErrorMultExit() {
    ReportingErrors(dialogs_, this, [&] {
        if (auto warning = ApplyErrorMultText(session_.sim.model, MeErrorMult->text().toStdString())) Warn(*warning);
    });
    UpdateFmRunOptions();
}

void TFmOptions::BtnDefaultsClick() {
    // SavedRunOptions keeps the copy taken at opening, so Cancel can still undo the reset. An
    // answer other than Yes leaves the options as they were.
    if (dialogs_.Message(this, MessageKind::Warning,
                         QStringLiteral("Reset ALL options (Run, Output and Time step options) to the default values?"),
                         Buttons::YesNo) == Answer::Yes)
        session_.sim.model.RunOptions = session_.sim.model.DefaultRunOptions;
    UpdateFmRunOptions();
}

// The options were stored as the controls were used, so nothing is left to apply here.
void TFmOptions::BtnOKClick() {
    accept();
    RefreshMainWindow();
}

// Cancel also gives back the Reset marks that switching the reset off cleared while the
// dialog was open; without them the restored reset option would reset nothing.
void TFmOptions::BtnCancelClick() {
    for (int i : clearedMarks_) session_.sim.model.StateVars[i].Reset = true;
    // Emptied before the refresh below, which can add entries again through ClearResetMarks.
    clearedMarks_.clear();
    session_.sim.model.RunOptions = session_.sim.model.SavedRunOptions;
    UpdateFmRunOptions();
    QDialog::reject();
    RefreshMainWindow();
}

}  // namespace fex::ui

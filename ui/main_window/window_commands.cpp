/*
 * Carries out the main form's commands that open its editors and result windows. An accepted edit
 * or reload marks the present output as unavailable, and UpdateMainForm then brings the form in
 * line, so the session flags must be set before that call. The output commands share display_,
 * which holds its own data file name apart from the session's output file.
 */
#include <QAction>
#include <QDialog>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "ui/annual_summary/annual_summary_window.h"
#include "ui/experiment/experiment_window.h"
#include "ui/study_results/study_results_window.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/output_display.h"
#include "ui/reload_dialog.h"
#include "ui/state_process_window.h"
#include "ui/driver_editor.h"
#include "ui/error_report.h"
#include "ui/parameter_editor.h"

namespace fex::ui {

void TMainForm::MIEditParamClick() {
    if (parameterEditor_->exec() == QDialog::Accepted) {
        session_.OutputAvailable = false;
        UpdateMainForm();
    }
}

void TMainForm::ShowStates() {
    stateWindow_->ShowStates();
}

void TMainForm::MIEditStatesClick() {
    ShowStates();
    UpdateMainForm();
}

void TMainForm::MIEditDrvClick() {
    if (driverEditor_->exec() == QDialog::Accepted) {
        session_.OutputAvailable = false;
        session_.RunReady = false;
        UpdateMainForm();
    }
}

void TMainForm::BtnReloadClick() {
    if (session_.ParamFileName().empty()) {
        dialogs_.Message(this, MessageKind::Warning, QStringLiteral("Invalid parameter file. No values reloaded."),
                         Buttons::Ok);
        return;
    }
    if (reload_->exec() == QDialog::Accepted) {
        session_.OutputAvailable = false;
        UpdateMainForm();
    }
}

void TMainForm::BtnFileStatesClick() {
    // The form is updated only when the reload succeeded; a failure has been reported by then.
    if (ReportingErrors(dialogs_, this, [this] { ReloadStatesFromParamFile(session_); })) UpdateMainForm();
}

void TMainForm::MIFileStatesEveryRunClick() {
    session_.EveryRunFromFileStates = MIFileStatesEveryRun->isChecked();
    UpdateMainForm();
}

void TMainForm::DisplayOutput(QObject* sender) {
    // Any sender other than MITable gives the chart, which is why other methods pass MIChart.
    display_->SetShowTable(sender == MITable);
    display_->ShowModal();
}

void TMainForm::MIViewOutFileClick() {
    FileDialogRequest request = DlgOpenOutput;
    const auto name = dialogs_.OpenFile(this, request);
    // No value ends the command with nothing changed. An empty name goes on with the file the
    // display already has.
    if (!name) return;
    if (!name->isEmpty()) {
        display_->SetDataFileName(name->toStdString());
        RememberRecent(FileKind::Output, name->toStdString());
    }
    display_->SetDataStale(true);
    session_.OutputAvailable = true;
    UpdateMainForm();
}

void TMainForm::MIAnnualSummaryClick() {
    std::string name = display_->DataFileName();
    // The file on display comes first, the run's output file second.
    if (name.empty()) name = session_.OutputFileName();
    if (annualSummary_->Load(name)) annualSummary_->exec();
}

void TMainForm::MIExperimentClick() {
    experiment_->Open();
}

void TMainForm::MIStudyResultsClick() {
    // With no results folder loaded, one is asked for first, and the window stays closed if none
    // is opened.
    if (studyResults_->Results().folder.empty() && !studyResults_->OpenResultsClick()) return;
    studyResults_->show();
    studyResults_->raise();
    studyResults_->activateWindow();
}

void TMainForm::MIAutoChartClick() { display_->SetAutoChart(MIAutoChart->isChecked()); }

}  // namespace fex::ui

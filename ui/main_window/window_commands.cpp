#include <QAction>
#include <QDialog>

#include "desktop/desktop_model.h"
#include "model/stypes.h"
#include "ui/annual_summary/annual_summary_window.h"
#include "ui/experiment/experiment_window.h"
#include "ui/study_results/study_results_window.h"
#include "ui/app_windows.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/display_link.h"
#include "ui/reload_dialog.h"
#include "ui/state_process_window.h"
#include "ui/driver_editor.h"
#include "ui/parameter_editor.h"

namespace fex::ui {

void TMainForm::MIEditParamClick() {
    TFmParameter* editor = Windows().FmParameter;
    if (!editor) return;
    if (editor->exec() == QDialog::Accepted) {
        OutputAvailable = false;
        UpdateMainForm();
    }
}

void TMainForm::ShowStates() {
    if (TDataForm* states = Windows().DataForm) states->ShowStates();
}

void TMainForm::MIEditStatesClick() {
    ShowStates();
    UpdateMainForm();
}

void TMainForm::MIEditDrvClick() {
    TFmNote* editor = Windows().FmNote;
    if (!editor) return;
    if (editor->exec() == QDialog::Accepted) {
        OutputAvailable = false;
        RunReady = false;
        UpdateMainForm();
    }
}

void TMainForm::BtnReloadClick() {
    if (ParamFileName.empty()) {
        dialogs_.Message(this, MessageKind::Warning, QStringLiteral("Invalid parameter file. No values reloaded."),
                         Buttons::Ok);
        return;
    }
    TDlgReload* reload = Windows().DlgReload;
    if (reload && reload->exec() == QDialog::Accepted) {
        OutputAvailable = false;
        UpdateMainForm();
    }
}

void TMainForm::DisplayOutput(QObject* sender) {
    display::ShowModal(sender == MITable);
}

void TMainForm::MIViewOutFileClick() {
    FileDialogRequest request = DlgOpenOutput;
    const auto name = dialogs_.OpenFile(this, request);
    if (!name) return;
    if (!name->isEmpty()) {
        display::SetDataFileName(*name);
        RememberRecent(FileKind::Output, name->toStdString());
    }
    display::MarkStale();
    OutputAvailable = true;
    UpdateMainForm();
}

void TMainForm::MIAnnualSummaryClick() {
    TFmAnnualSummary* summary = Windows().FmAnnualSummary;
    if (!summary) return;
    QString name = display::DataFileName();
    if (name.isEmpty()) name = QString::fromStdString(OutputFileName);
    if (summary->Load(name.toStdString())) summary->exec();
}

void TMainForm::MIExperimentClick() {
    if (TFmExperiment* experiment = Windows().FmExperiment) experiment->Open();
}

void TMainForm::MIStudyResultsClick() {
    TFmStudyResults* results = Windows().FmStudyResults;
    if (results == nullptr) return;
    if (results->Results().folder.empty() && !results->OpenResultsClick()) return;
    results->show();
    results->raise();
    results->activateWindow();
}

void TMainForm::MIAutoChartClick() { display::SetAutoChart(MIAutoChart->isChecked()); }

}  // namespace fex::ui

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include "desktop/desktop_model.h"
#include "engine/run_controller.h"
#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "model/stypes.h"
#include "ui/progress_window.h"
#include "ui/error_window.h"
#include "ui/app_windows.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/display_link.h"
#include "ui/main_window/main_window_widgets.h"
#include "ui/error_report.h"

namespace fex::ui {

void TMainForm::BtnRunClick() {
    if (running_) return;
    // The calibration panel's Run comes here too, whatever the button shows.
    if (!BtnRun->isEnabled()) {
        RefuseRun("A run needs a parameter, a driver and an output file, and a Stop Time after the Start Time. "
                  "Run not started.");
        return;
    }
    running_ = true;
    exits_->SetSuspended(true);
    // An interactive run reports its own errors; this only catches what escaped.
    CatchingErrors([this] { PerformRun(*this); }, [this](const std::string& message) {
        setEnabled(true);
        ShowRunError(message);
    });
    exits_->SetSuspended(false);
    running_ = false;
}

void TMainForm::ShowRunProgress() {
    TFmProgress* progress = Windows().FmProgress;
    if (!progress) return;
    progress->SetCancelCallback([] {
        CancelRun();
        display::SetAutoChart(false);
    });
    progress->ShowRun(QString::fromStdString(ModelDef.ModelName) + QStringLiteral(" run progress"),
                      QString::fromStdString(FormatGeneral(StartTime, 15)),
                      QString::fromStdString(FormatGeneral(StopTime, 15)), this);
}

void TMainForm::RunStarting() {
    // Until the run has opened its output there is nothing to show; a run that fails
    // before that leaves no output and no present time.
    OutputAvailable = false;
    ShowRunProgress();
    setEnabled(false);
    display::SetEnabled(false);
    display::MarkStale();
    if (MIAutoChart->isChecked()) display::SetAutoChart(true);
}

void TMainForm::SetProgress(int position) {
    if (TFmProgress* progress = Windows().FmProgress) progress->SetPosition(position);
}

void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TMainForm::RunFinished() {
    display::SetDataFileName(QString::fromStdString(OutputFileName));
    UpdateMainForm();
    setEnabled(true);
    display::SetEnabled(true);
    if (OutputAvailable) {
        PresentBox->setText(QString::fromStdString(FormatGeneral(PresentTime, 5)));
        if (!IsNullDevice(OutputFileName)) RememberRecent(FileKind::Output, OutputFileName);
    }
    if (TFmProgress* progress = Windows().FmProgress) progress->hide();
    if (display::AutoChart() && !display::IsVisible()) DisplayOutput(MIChart);
}

void TMainForm::ShowRunError(const std::string& message) {
    if (TFmTrouble* trouble = Windows().FmTrouble) trouble->ShowError(QString::fromStdString(message));
    else ShowErrorMessage(dialogs_, this, message);
}

void TMainForm::RefuseRun(const std::string& message) { ShowErrorMessage(dialogs_, this, message); }

bool TMainForm::ConfirmRun(const std::string& question) {
    return dialogs_.Message(this, MessageKind::Confirmation, QString::fromStdString(question), Buttons::YesNo) ==
           Answer::Yes;
}

void TMainForm::ShowRunWarning(const std::string& message) {
    dialogs_.Message(this, MessageKind::Warning, QString::fromStdString(message), Buttons::Ok);
}

}  // namespace fex::ui

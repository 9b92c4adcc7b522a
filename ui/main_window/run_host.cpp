#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "desktop/desktop_session.h"
#include "engine/run_controller.h"
#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "model/stypes.h"
#include "ui/driver_file_check.h"
#include "ui/progress_window.h"
#include "ui/reload_dialog.h"
#include "ui/error_window.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/output_display.h"
#include "ui/main_window/main_window_widgets.h"
#include "ui/error_report.h"

namespace fex::ui {

void TMainForm::BtnRunClick() {
    if (running_) return;
    // What the box being edited shows is what runs, and the enabling rules then judge it.
    exits_->TakeFocusedBox();
    // The calibration panel's Run comes here too, whatever the button shows.
    if (!BtnRun->isEnabled()) {
        RefuseRun("A run needs a parameter, a driver and an output file, and a Stop Time after the Start Time. "
                  "Run not started.");
        return;
    }
    // A parameter file gone since it was named is made again from what the run uses.
    if (!session_.ParamFileName().empty() && !QFileInfo::exists(QString::fromStdString(session_.ParamFileName())) &&
        !ReportingErrors(dialogs_, this, [this] { WriteMissingParamFile(); }))
        return;
    // A file that was never a driver file is named for what it is, as the driver editor does.
    if (const auto problem = NotADriverFileProblem(session_.sim.model, session_.DriverFileName())) {
        RefuseRun(*problem);
        return;
    }
    if (!TakeFileStatesForRun()) return;
    running_ = true;
    exits_->SetSuspended(true);
    // An interactive run reports its own errors; this only catches what escaped.
    CatchingErrors([this] { PerformRun(session_.sim, *this); }, [this](const std::string& message) {
        setEnabled(true);
        ShowRunError(message);
    });
    exits_->SetSuspended(false);
    running_ = false;
    if (closeAfterRun_) {
        closeAfterRun_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

bool TMainForm::TakeFileStatesForRun() {
    if (!session_.EveryRunFromFileStates || !session_.StatesFromRunEndingAt) return true;
    if (!ReportingErrors(dialogs_, this, [this] { ReloadStatesFromParamFile(session_); })) return false;
    UpdateMainForm();
    return true;
}

void TMainForm::ShowRunProgress() {
    progress_->SetCancelCallback([this] {
        runCancelled_ = true;
        CancelRun(session_.sim.model);
        display_->SetAutoChart(false);
    });
    progress_->ShowRun(QString::fromStdString(session_.sim.model.ModelDef.ModelName) + QStringLiteral(" run progress"),
                      QString::fromStdString(FormatGeneral(session_.sim.model.StartTime, 15)),
                      QString::fromStdString(FormatGeneral(session_.sim.model.StopTime, 15)), this);
}

void TMainForm::RunStarting() {
    // Until the run has opened its output there is nothing to show; a run that fails
    // before that leaves no output and no present time.
    session_.OutputAvailable = false;
    runCancelled_ = false;
    presentShown_ = false;
    ShowRunProgress();
    setEnabled(false);
    display_->setEnabled(false);
    display_->SetDataStale(true);
    if (MIAutoChart->isChecked()) display_->SetAutoChart(true);
}

void TMainForm::SetProgress(int position) {
    progress_->SetPosition(position);
}

void TMainForm::ProcessMessages() { QCoreApplication::processEvents(); }

void TMainForm::OutputWritten() { session_.OutputAvailable = true; }

void TMainForm::RunFinished() {
    display_->SetDataFileName(session_.OutputFileName());
    UpdateMainForm();
    setEnabled(true);
    display_->setEnabled(true);
    if (session_.OutputAvailable) {
        session_.StatesFromRunEndingAt = session_.sim.model.PresentTime;
        presentShown_ = true;
        ShowStatesOrigin();
        PresentBox->setText(QString::fromStdString(FormatDay(session_.sim.model.PresentTime)));
        if (!IsNullDevice(session_.OutputFileName())) RememberRecent(FileKind::Output, session_.OutputFileName());
    }
    progress_->hide();
    if (runCancelled_) {
        runCancelled_ = false;
        if (!closeAfterRun_) {
            dialogs_.Message(this, MessageKind::Information,
                             QStringLiteral("The run was cancelled at time %1 (it was to stop at %2).")
                                 .arg(QString::fromStdString(FormatDay(session_.sim.model.PresentTime)),
                                      QString::fromStdString(FormatDay(session_.sim.model.StopTime))),
                             Buttons::Ok);
        }
        return;
    }
    if (display_->AutoChart() && !display_->isVisible()) DisplayOutput(MIChart);
}

void TMainForm::ShowRunError(const std::string& message) {
    trouble_->ShowError(QString::fromStdString(message));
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

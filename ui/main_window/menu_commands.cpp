#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "desktop/desktop_model.h"
#include "fileio/driver_file.h"
#include "fileio/number_parse.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "ui/options_dialog.h"
#include "ui/about_box.h"
#include "ui/app_windows.h"
#include "ui/error_report.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_widgets.h"

namespace fex::ui {

namespace {

bool FileExists(const std::string& name) { return QFileInfo::exists(QString::fromStdString(name)); }

}  // namespace

void TMainForm::DriverFileMissing(const std::string& message) { ShowErrorMessage(dialogs_, this, message); }

bool TMainForm::WriteParamFileReporting() {
    return ReportingErrors(dialogs_, this, [] {
        WriteParamFile(ParamFileName, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
    });
}

void TMainForm::ChooseParamFile(QObject* sender) {
    // Enter in the box takes the name and leaves the box; the focus that has just come into
    // the box from another one (whose exit handler runs now) stays, or the typing is lost.
    struct LeaveOnEnter {
        TMainForm& form;
        bool enter;
        ~LeaveOnEnter() {
            if (enter && form.ParamBox->hasFocus()) form.DummyChart->setFocus();
        }
    } leave{*this, sender == ParamBox && ParamBox->hasFocus()};
    const std::string old = ParamFileName;
    if (sender == ParamBox) {
        ParamFileName = ParamBox->text().toStdString();
    } else if (interactive_) {
        FileDialogRequest request = DlgOpenParam;
        request.initialFile = QString::fromStdString(ParamFileName);
        if (auto name = dialogs_.OpenFile(this, request)) ParamFileName = name->toStdString();
    }
    if (ParamFileName == old && interactive_) {
        UpdateMainForm();
        return;
    }
    if (!ParamFileName.empty()) {
        // A failed read or write puts the previous name back and tells the user; the
        // values read before a faulty line stay, as the reader leaves them.
        const bool done = ReportingErrors(dialogs_, this, [&] {
            if (!FileExists(ParamFileName)) {
                WriteParamFile(ParamFileName, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
                NewParamFile = true;
            } else {
                bool replace = true;
                if (!old.empty())
                    replace = dialogs_.Message(this, MessageKind::Confirmation,
                                               QStringLiteral("Replace current values with those in file, ") +
                                                   QString::fromStdString(ParamFileName) + QStringLiteral(" ?"),
                                               Buttons::YesNo) == Answer::Yes;
                if (replace) {
                    ReadParamFile(ParamFileName, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
                    NewParamFile = false;
                } else {
                    ParamFileName = old;
                }
            }
        }, [&] {
            ParamFileName = old;
            ParamBox->setText(QString::fromStdString(old));
        });
        if (!done) return;
        if (ParamFileName != old) RememberRecent(FileKind::Parameter, ParamFileName);
    }
    OutputAvailable = false;
    RunReady = false;
    UpdateMainForm();
}

void TMainForm::ChooseDriver(QObject* sender) {
    const std::string old = DriverFileName;
    if (sender == DriverBox) {
        DriverFileName = DriverBox->text().toStdString();
    } else {
        FileDialogRequest request = DlgOpenDriver;
        request.initialFile = QString::fromStdString(DriverFileName);
        if (auto name = dialogs_.OpenFile(this, request)) DriverFileName = name->toStdString();
    }
    if (DriverFileName == old) {
        UpdateMainForm();
        return;
    }
    if (!DriverFileName.empty()) {
        if (FileExists(DriverFileName)) {
            NewDriverFile = false;
        } else {
            const bool done = ReportingErrors(dialogs_, this, [] {
                NewDriverFile = true;
                for (int i = 1; i <= ModelDef.NumDrivers; ++i) DriverVars[i].Value = 0.0;
                OpenDriverFile(DriverFileName, ModelDef.NumDrivers, DriverVars, true);
                WriteDriverRow(PresentTime, ModelDef.NumDrivers, DriverVars);
                CloseDriverFile();
            }, [&] {
                CloseDriverFile();
                DriverFileName = old;
                DriverBox->setText(QString::fromStdString(old));
            });
            if (!done) return;
        }
        RememberRecent(FileKind::Driver, DriverFileName);
    }
    RunReady = false;
    OutputAvailable = false;
    UpdateMainForm();
}

void TMainForm::ChooseOutputFile(QObject* sender) {
    if (sender == OutputBox) {
        OutputFileName = OutputBox->text().toStdString();
    } else {
        FileDialogRequest request = DlgSaveOutput;
        request.initialFile = QString::fromStdString(OutputFileName);
        if (auto name = dialogs_.SaveFile(this, request)) OutputFileName = name->toStdString();
    }
    OutputAvailable = false;
    RunReady = false;
    UpdateMainForm();
}

void TMainForm::MISaveParamClick() {
    if (!WriteParamFileReporting()) return;
    OutputAvailable = false;
    NewParamFile = false;
    UpdateMainForm();
    QApplication::beep();
}

void TMainForm::MISaveAsParamClick() {
    FileDialogRequest request = DlgSaveParam;
    request.initialFile = QString::fromStdString(ParamFileName);
    const auto name = dialogs_.SaveFile(this, request);
    if (!name) return;
    const std::string old = ParamFileName;
    ParamFileName = name->toStdString();
    if (!WriteParamFileReporting()) {
        ParamFileName = old;
        return;
    }
    NewParamFile = false;
    RunReady = false;
    OutputAvailable = false;
    UpdateMainForm();
}

bool TMainForm::CommitTime(QLineEdit* box, double& time) {
    if (box->text().isEmpty() || !box->isModified()) return false;
    if (!ReportingErrors(dialogs_, this, [&] { time = ParseFloatText(box->text().toStdString()); })) return false;
    RunReady = false;
    OutputAvailable = false;
    UpdateMainForm();
    return true;
}

void TMainForm::MeStartTimeExit() { CommitTime(MEStartTime, StartTime); }
void TMainForm::MeStopTimeExit() { CommitTime(MEStopTime, StopTime); }

void TMainForm::MIOpenOptionsClick(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("MITimeSteps")) optionsMenuItem_ = MITimeSteps;
    else if (name == QLatin1String("MISpecialRun")) optionsMenuItem_ = MISpecialRun;
    else optionsMenuItem_ = MIOutOptions;
    MeStopTimeExit();
    if (TFmOptions* options = Windows().FmOptions) options->exec();
    (RunOptions.NormalRun ? MINormalRun : MISpecialRun)->setChecked(true);
}

QString TMainForm::OptionsMenuItemName() const {
    return optionsMenuItem_ ? optionsMenuItem_->objectName() : QString();
}

void TMainForm::MarkChangedOptions(bool outputOptions, bool timeSteps) {
    MIOutOptions->setChecked(outputOptions);
    MITimeSteps->setChecked(timeSteps);
}

void TMainForm::MINormalRunClick() {
    if (TFmOptions* options = Windows().FmOptions) options->SelectNormalRun();
    else RunOptions.NormalRun = true;
    MINormalRun->setChecked(true);
    OutputAvailable = false;
    RunReady = false;
    UpdateMainForm();
}

void TMainForm::MIAboutClick() {
    PrepareAboutBox();
    if (TFmAbout* about = Windows().FmAbout) about->exec();
}

void TMainForm::PrepareAboutBox() {
    TFmAbout* about = Windows().FmAbout;
    if (!about) return;
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    about->ShowModel(text(ModelDef.ModelName), text(ModelDef.ModelVersion),
                     {text(ModelDef.ContactName), text(ModelDef.ContactAddress1), text(ModelDef.ContactAddress2),
                      text(ModelDef.ContactAddress3)});
}

void TMainForm::UpdateMainForm() {
    if (!RunReady) {
        ParamBox->setText(QString::fromStdString(ParamFileName));
        if (!ParamFileName.empty()) MISaveParam->setEnabled(true);
        if (!DriverFileName.empty()) DriverBox->setText(QString::fromStdString(DriverFileName));
        if (!OutputFileName.empty()) OutputBox->setText(QString::fromStdString(OutputFileName));
        if (!DriverBox->text().isEmpty() && !ParamBox->text().isEmpty() && !OutputBox->text().isEmpty() &&
            StopTime > StartTime) {
            RunReady = true;
            RunOptions.StepCounter = DefaultRunOptions.StepCounter;
        }
        // Disabled again as soon as the rules no longer hold (a stop time at or before the
        // start time, a name cleared), not only until they first hold.
        BtnRun->setEnabled(RunReady);
    }
    if (OutputAvailable) {
        MIChart->setEnabled(true);
        MITable->setEnabled(true);
        MIAnnualSummary->setEnabled(true);
        RewindDriverReader();
    } else {
        MIChart->setEnabled(false);
        MITable->setEnabled(false);
        MIAnnualSummary->setEnabled(false);
        PresentBox->setText(QStringLiteral("0"));
    }
    (RunOptions.NormalRun ? MINormalRun : MISpecialRun)->setChecked(true);
}

}  // namespace fex::ui

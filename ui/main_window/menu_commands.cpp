/*
 * Carries out the main window's file, time and options commands on the session, then brings the
 * controls into line with it. A command that makes the earlier check or results out of date clears
 * RunReady or OutputAvailable and calls UpdateMainForm. That method works RunReady out again only
 * while it is false, so a command that leaves it true keeps the Run button and the file boxes as
 * they are. Reading and writing parameter and driver files runs inside ReportingErrors, and a
 * false result ends the command early.
 */
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "desktop/desktop_session.h"
#include "fileio/driver_file.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "ui/options_dialog.h"
#include "ui/about_box.h"
#include "ui/error_report.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_widgets.h"

namespace fex::ui {

namespace {

bool FileExists(const std::string& name) { return QFileInfo::exists(QString::fromStdString(name)); }

}  // namespace

void TMainForm::DriverFileMissing(const std::string& message) { ShowErrorMessage(dialogs_, this, message); }

// The two session fields are cleared only after the writer returns. If it throws, ParamsChanged
// and the recorded end of the previous run stay as they were, and the false result tells the
// callers to stop before they touch the other flags.
bool TMainForm::WriteParamFileReporting() {
    return ReportingErrors(dialogs_, this, [this] {
        const ModelData& m = session_.sim.model;
        WriteParamFile(m.ModelDef, session_.ParamFileName(), m.ModelDef.NumParams, m.ParamVars, m.TotalResidual,
                       m.StateVars, m.ModelDef.NumStates);
        session_.ParamsChanged = false;
        session_.StatesFromRunEndingAt.reset();
    });
}

// The box then names a file that holds what the model holds, and the user knows the file is new.
void TMainForm::WriteMissingParamFile() {
    // Nothing is caught here: a throwing writer skips the flags and the message, and
    // ChooseParamFile's ReportingErrors then restores the previous name.
    const ModelData& m = session_.sim.model;
    WriteParamFile(m.ModelDef, session_.ParamFileName(), m.ModelDef.NumParams, m.ParamVars, m.TotalResidual,
                   m.StateVars, m.ModelDef.NumStates);
    session_.ParamsChanged = false;
    session_.NewParamFile = true;
    session_.StatesFromRunEndingAt.reset();
    dialogs_.Message(this, MessageKind::Information,
                     QStringLiteral("The parameter file %1 does not exist. It has been written with the parameters "
                                    "in memory, which the next run uses.")
                         .arg(QString::fromStdString(session_.ParamFileName())),
                     Buttons::Ok);
}

void TMainForm::ChooseParamFile(QObject* sender) {
    // Enter in the box takes the name and leaves the box; the focus that has just come into
    // the box from another one (whose exit handler runs now) stays, or the typing is lost.
    struct LeaveOnEnter {
        TMainForm& form;
        bool enter;
        // Being a destructor, this covers each return below. The focus is looked at again because
        // it may have moved while the command ran.
        ~LeaveOnEnter() {
            if (enter && form.ParamBox->hasFocus()) form.DummyChart->setFocus();
        }
    } leave{*this, sender == ParamBox && ParamBox->hasFocus()};
    const std::string old = session_.ParamFileName();
    if (sender == ParamBox) {
        session_.SetParamFileName(ParamBox->text().toStdString());
    } else if (interactive_) {
        FileDialogRequest request = DlgOpenParam;
        request.initialFile = QString::fromStdString(session_.ParamFileName());
        if (auto name = dialogs_.OpenFile(this, request)) session_.SetParamFileName(name->toStdString());
    }
    // In interactive use the same name, or a cancelled dialog, is no change: the values in memory
    // are not read over and the results stay available.
    if (session_.ParamFileName() == old && interactive_) {
        UpdateMainForm();
        return;
    }
    if (!session_.ParamFileName().empty()) {
        // A failed read or write puts the previous name back and tells the user; the
        // values read before a faulty line stay, as the reader leaves them.
        ModelData& m = session_.sim.model;
        const bool done = ReportingErrors(dialogs_, this, [&] {
            if (!FileExists(session_.ParamFileName())) {
                WriteMissingParamFile();
            } else {
                bool replace = true;
                if (!old.empty())
                    replace = dialogs_.Message(this, MessageKind::Confirmation,
                                               QStringLiteral("Replace current values with those in file, ") +
                                                   QString::fromStdString(session_.ParamFileName()) + QStringLiteral(" ?"),
                                               Buttons::YesNo) == Answer::Yes;
                if (replace) {
                    ReadParamFile(m.ModelDef, session_.ParamFileName(), m.ModelDef.NumParams, m.ParamVars,
                                  m.TotalResidual, m.StateVars, m.ModelDef.NumStates);
                    session_.ParamsChanged = false;
                    session_.NewParamFile = false;
                    session_.StatesFromRunEndingAt.reset();
                } else {
                    // Declining is not a failure: the lambda ends normally, the restored name
                    // keeps this file out of the recent list, and UpdateMainForm writes that name
                    // back into the box because RunReady is cleared below. For example, with a.par
                    // in use and b.par typed, both session and box end with a.par.
                    session_.SetParamFileName(old);
                }
            }
        }, [&] {
            session_.SetParamFileName(old);
            // The early return below skips UpdateMainForm, so the box has to be reset here.
            ParamBox->setText(QString::fromStdString(old));
        });
        if (!done) return;
        if (session_.ParamFileName() != old) RememberRecent(FileKind::Parameter, session_.ParamFileName());
    }
    session_.OutputAvailable = false;
    session_.RunReady = false;
    UpdateMainForm();
}

void TMainForm::ChooseDriver(QObject* sender) {
    const std::string old = session_.DriverFileName();
    if (sender == DriverBox) {
        session_.SetDriverFileName(DriverBox->text().toStdString());
    } else {
        FileDialogRequest request = DlgOpenDriver;
        request.initialFile = QString::fromStdString(session_.DriverFileName());
        if (auto name = dialogs_.OpenFile(this, request)) session_.SetDriverFileName(name->toStdString());
    }
    if (session_.DriverFileName() == old) {
        UpdateMainForm();
        return;
    }
    if (!session_.DriverFileName().empty()) {
        if (FileExists(session_.DriverFileName())) {
            session_.NewDriverFile = false;
        } else {
            ModelData& m = session_.sim.model;
            DriverReader& driver = session_.sim.driver;
            const bool done = ReportingErrors(dialogs_, this, [&] {
                // A missing driver file is created with one row, for the model's present time,
                // after the driver values are set to 0. Drivers are numbered from 1: with
                // NumDrivers at 3 the loop sets entries 1, 2 and 3. The zeros go into the model's
                // own DriverVars, not into a copy.
                session_.NewDriverFile = true;
                for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) m.DriverVars[i].Value = 0.0;
                OpenDriverFile(driver, m.ModelDef, session_.DriverFileName(), m.ModelDef.NumDrivers, m.DriverVars, true);
                WriteDriverRow(driver, m.PresentTime, m.ModelDef.NumDrivers, m.DriverVars);
                CloseDriverFile(driver);
            }, [&] {
                // A failed row write can leave the file open, so it is closed before the name goes
                // back.
                CloseDriverFile(driver);
                session_.SetDriverFileName(old);
                DriverBox->setText(QString::fromStdString(old));
            });
            if (!done) return;
        }
        RememberRecent(FileKind::Driver, session_.DriverFileName());
    }
    session_.RunReady = false;
    session_.OutputAvailable = false;
    UpdateMainForm();
}

void TMainForm::ChooseOutputFile(QObject* sender) {
    if (sender == OutputBox) {
        session_.SetOutputFileName(OutputBox->text().toStdString());
    } else {
        FileDialogRequest request = DlgSaveOutput;
        request.initialFile = QString::fromStdString(session_.OutputFileName());
        if (auto name = dialogs_.SaveFile(this, request)) session_.SetOutputFileName(name->toStdString());
    }
    session_.OutputAvailable = false;
    session_.RunReady = false;
    UpdateMainForm();
}

void TMainForm::MISaveParamClick() {
    if (!WriteParamFileReporting()) return;
    // RunReady stays as it is, since saving changes no file name or time. Clearing OutputAvailable
    // turns the chart, table and annual summary commands off until there is output again.
    session_.OutputAvailable = false;
    session_.NewParamFile = false;
    UpdateMainForm();
    QApplication::beep();
}

void TMainForm::MISaveAsParamClick() {
    FileDialogRequest request = DlgSaveParam;
    request.initialFile = QString::fromStdString(session_.ParamFileName());
    const auto name = dialogs_.SaveFile(this, request);
    if (!name) return;
    const std::string old = session_.ParamFileName();
    // The writer takes its file name from the session, so the new name has to be set before the
    // write and taken back if that fails. The box needs no reset then, because it has not been
    // given the new name yet.
    session_.SetParamFileName(name->toStdString());
    if (!WriteParamFileReporting()) {
        session_.SetParamFileName(old);
        return;
    }
    session_.NewParamFile = false;
    session_.RunReady = false;
    session_.OutputAvailable = false;
    UpdateMainForm();
}

// Returns true only when a time was stored. QLineEdit counts text as modified only if the user
// edited it since the last setText, so a time the program put there is not parsed back and does
// not withdraw the results. When ParseFloatText throws, the assignment never happens and the old
// time stays.
bool TMainForm::CommitTime(QLineEdit* box, double& time) {
    if (box->text().isEmpty() || !box->isModified()) return false;
    if (!ReportingErrors(dialogs_, this, [&] { time = ParseFloatText(box->text().toStdString()); })) return false;
    session_.RunReady = false;
    session_.OutputAvailable = false;
    UpdateMainForm();
    return true;
}

void TMainForm::MeStartTimeExit() { CommitTime(MEStartTime, session_.sim.model.StartTime); }
void TMainForm::MeStopTimeExit() { CommitTime(MEStopTime, session_.sim.model.StopTime); }

void TMainForm::MIOpenOptionsClick(QObject* sender) {
    const QString name = sender ? sender->objectName() : QString();
    if (name == QLatin1String("MITimeSteps")) optionsMenuItem_ = MITimeSteps;
    else if (name == QLatin1String("MISpecialRun")) optionsMenuItem_ = MISpecialRun;
    else optionsMenuItem_ = MIOutOptions;
    // Opening a menu does not count as leaving a box, so a stop time still being typed is taken
    // here, before the dialog opens.
    MeStopTimeExit();
    options_->SetOpenedFrom(OptionsMenuItemName());
    // Choosing a menu item can move its check mark by itself, so once the dialog closes the mark
    // is set again from RunOptions.NormalRun, whatever was done there.
    options_->exec();
    (session_.sim.model.RunOptions.NormalRun ? MINormalRun : MISpecialRun)->setChecked(true);
}

QString TMainForm::OptionsMenuItemName() const {
    return optionsMenuItem_ ? optionsMenuItem_->objectName() : QString();
}

void TMainForm::MarkChangedOptions(bool outputOptions, bool timeSteps) {
    MIOutOptions->setChecked(outputOptions);
    MITimeSteps->setChecked(timeSteps);
}

void TMainForm::MINormalRunClick() {
    options_->SelectNormalRun();
    MINormalRun->setChecked(true);
    session_.OutputAvailable = false;
    session_.RunReady = false;
    UpdateMainForm();
}

void TMainForm::MIAboutClick() {
    PrepareAboutBox();
    about_->exec();
}

void TMainForm::PrepareAboutBox() {
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    const TModelDef& def = session_.sim.model.ModelDef;
    about_->ShowModel(text(def.ModelName), text(def.ModelVersion),
                     {text(def.ContactName), text(def.ContactAddress1), text(def.ContactAddress2),
                      text(def.ContactAddress3)});
}

void TMainForm::UpdateMainForm() {
    if (!session_.RunReady) {
        ParamBox->setText(QString::fromStdString(session_.ParamFileName()));
        if (!session_.ParamFileName().empty()) MISaveParam->setEnabled(true);
        if (!session_.DriverFileName().empty()) DriverBox->setText(QString::fromStdString(session_.DriverFileName()));
        if (!session_.OutputFileName().empty()) OutputBox->setText(QString::fromStdString(session_.OutputFileName()));
        // The names are tested through the text of their boxes, and the stop time must be strictly
        // later than the start: with all three boxes filled, start 0 and stop 365 enable Run,
        // while start 0 and stop 0 do not.
        if (!DriverBox->text().isEmpty() && !ParamBox->text().isEmpty() && !OutputBox->text().isEmpty() &&
            session_.sim.model.StopTime > session_.sim.model.StartTime) {
            session_.RunReady = true;
        }
        // Disabled again as soon as the rules no longer hold (a stop time at or before the
        // start time, a name cleared), not only until they first hold.
        BtnRun->setEnabled(session_.RunReady);
    }
    if (session_.OutputAvailable) {
        MIChart->setEnabled(true);
        MITable->setEnabled(true);
        MIAnnualSummary->setEnabled(true);
        RewindDriverReader(session_.sim.driver);
    } else {
        MIChart->setEnabled(false);
        MITable->setEnabled(false);
        MIAnnualSummary->setEnabled(false);
        // A changed setting or a refused run leaves the model where the last run left it,
        // and the box says so until a run starts or the states are taken from the file.
        if (!presentShown_ || !session_.StatesFromRunEndingAt) PresentBox->setText(QStringLiteral("0"));
    }
    (session_.sim.model.RunOptions.NormalRun ? MINormalRun : MISpecialRun)->setChecked(true);
    ShowStatesOrigin();
}

void TMainForm::ShowStatesOrigin() {
    const auto& day = session_.StatesFromRunEndingAt;
    // Carried states need both a recorded run end and the standing rule switched off. With day 365
    // recorded and EveryRunFromFileStates false, the label names the end of the previous run, and
    // the button is enabled if a parameter file is named. With the flag true, the label names the
    // file's initial states and the button is off, though the day stays recorded.
    const bool carried = day && !session_.EveryRunFromFileStates;
    LblStatesOrigin->setText(QStringLiteral("Next run starts from: ") +
                             (carried ? QStringLiteral("end of the previous run, day ") + QString::fromStdString(FormatDay(*day))
                                      : QStringLiteral("initial states of the parameter file")));
    BtnFileStates->setEnabled(carried && !session_.ParamFileName().empty());
    MIFileStatesEveryRun->setChecked(session_.EveryRunFromFileStates);
}

}  // namespace fex::ui

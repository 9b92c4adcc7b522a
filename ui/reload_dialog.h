#pragma once

#include <QDialog>
#include <QObject>
#include <vector>

#include "ui/user_dialogs.h"

class QCheckBox;
class QPlainTextEdit;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

// What a reload takes over from the parameter file. The reload dialog and the
// calibration panel show this one choice, so ticking a box in one ticks it in the other.
class ReloadChoice : public QObject {
    Q_OBJECT

public:
    bool Params() const { return params_; }
    bool States() const { return states_; }
    void SetParams(bool on);
    void SetStates(bool on);

signals:
    void Changed();

private:
    bool params_ = true;
    bool states_ = true;
};

ReloadChoice& SharedReloadChoice();

// Re-reads the session's parameter file and takes over its parameters, its states or both, as the shared
// choice says; TotalResidual is taken in any case. On a failure (EInvalidParFile, the file
// layer's errors) nothing of the file is taken over and the error is raised.
void ReloadFromParamFile(DesktopSession& session);
// The same with the choice given for this one reload.
void ReloadFromParamFile(DesktopSession& session, bool params, bool states);
// The parameter values the session's parameter file holds, by parameter number (element 0
// unused); raises as the reload does.
std::vector<double> ParamFileValues(const DesktopSession& session);
// Takes over only the parameter file's states, whatever the shared choice says: the next run
// starts from them. Raises as ReloadFromParamFile does, taking nothing over.
void ReloadStatesFromParamFile(DesktopSession& session);

// The main window's "Re&load".
class TDlgReload : public QDialog {
    Q_OBJECT

public:
    TDlgReload(DesktopSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    QCheckBox* ParamsBox() const { return CbParams; }
    QCheckBox* StatesBox() const { return CbState; }

    // "OK": the dialog's result is OK whatever the reload does; a failure is shown.
    void OkAction();

private:
    DesktopSession& session_;
    UserDialogs& dialogs_;
    QPlainTextEdit* MoDirections;
    QCheckBox* CbParams;
    QCheckBox* CbState;
};

}  // namespace fex::ui

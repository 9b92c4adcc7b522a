#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class BoxExitWatcher;
class UserDialogs;

// "Run and Output Options": edits RunOptions as each control is used, correcting what
// would make a run impossible, and keeps the main window's Options marks in step.
class TFmOptions : public QDialog {
    Q_OBJECT
public:
    TFmOptions(DesktopSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    void UpdateFmRunOptions();
    // The object name of the Options menu item that opens the dialog next; it picks the
    // first page shown.
    void SetOpenedFrom(const QString& menuItemName) { openedFrom_ = menuItemName; }
    // The main window's Normal Run command, while the dialog may be hidden.
    void SelectNormalRun();

    void RbNormalRunClick();
    void CbRepeatDriversClick();
    void CbResetStatesClick();
    void CbHoldStatesConstantClick();
    void CbRuntoSSClick();
    void EdRepeatDriveTimeExit();
    void EdResetStateTimeExit();
    void EdSSCriteriaExit();
    void EdSSTimeExit();
    void BtnOpenStatesClick();
    void RbOutputIntervalsClick();
    void CbAppendOutputClick();
    void EdOutputTimeStepExit();
    void EdOutputOffsetExit();
    void METimeStepExit();
    void MEDiscreteStepExit();
    void MeErrorMultExit();
    void BtnDefaultsClick();
    void BtnOKClick();
    void BtnCancelClick();

signals:
    // The options changed in a way the main window shows (its Run button, its output items).
    void RunOptionsChanged();
    // Whether the output options and the time steps differ from the defaults.
    void ChangedOptionsMarked(bool outputOptions, bool timeSteps);
    // "Open States": the state variable window.
    void StatesRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void BuildRunPage();
    void BuildOutputPage();
    void BuildTimeStepPage();
    void FormCreate();
    void FormShow();
    void Warn(const std::string& text);
    // Checks or unchecks a box from code; its click handler runs only when the state
    // changes, as a user's click would.
    void SetCheckedByCode(QCheckBox* box, bool checked, void (TFmOptions::*handler)());
    // The period and criterion boxes: "0" changes nothing; `apply` converts the text and
    // switches the option on; a text it cannot convert selects Normal run with `warning`.
    void PeriodExit(QLineEdit* box, const char* warning, const std::function<void(const std::string&)>& apply);
    void RefreshMainWindow();
    // A time step box's value was taken: an earlier run's output no longer fits the options.
    void StepTaken();
    void ClearResetMarks();

    DesktopSession& session_;
    QString openedFrom_;
    UserDialogs& dialogs_;
    BoxExitWatcher* exits_;
    QTabWidget* PcOptions;
    QWidget* TsRunOptions;
    QWidget* TsOutputOptions;
    QWidget* TsTimeSteps;

    QRadioButton* RbNormalRun;
    QRadioButton* RbSpecialRun;
    QCheckBox* CbRepeatDrivers;
    QLineEdit* EdRepeatDriveTime;
    QLabel* LblTimeUnit2;
    QCheckBox* CbResetStates;
    QLineEdit* EdResetStateTime;
    QLabel* LblTimeUnit1;
    QCheckBox* CbHoldStatesConstant;
    QPushButton* BtnOpenStates;
    QCheckBox* CbRuntoSS;
    QLabel* LblSSCriteria;
    QLineEdit* EdSSCriteria;
    QLabel* LblSSTime;
    QLineEdit* EdSSTime;

    QRadioButton* RbOutputIntervals;
    QLineEdit* EdOutputTimeStep;
    QLabel* LblTimeUnit3;
    QLineEdit* EdOutputOffset;
    QRadioButton* RbOutEndofRunOnly;
    QCheckBox* CbAppendOutput;

    QLabel* LblTimeStep;
    QLineEdit* METimeStep;
    QLabel* LblTimeUnit4;
    QLabel* LblDiscreteStep;
    QLineEdit* MEDiscreteStep;
    QLabel* LblTimeUnit5;
    QLabel* LblErrorMult;
    QLineEdit* MeErrorMult;
    QLabel* LblErrorMult2;

    QPushButton* BtnDefaults;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

    bool updating_ = false;
    // States whose Reset mark this showing of the dialog cleared.
    std::vector<int> clearedMarks_;
};

}  // namespace fex::ui

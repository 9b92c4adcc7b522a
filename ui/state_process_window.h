#pragma once

#include <QDialog>

#include "model/stypes.h"

class QPushButton;
class QScrollArea;
class QTableView;
class QWidget;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class UserDialogs;
class DataGridModel;

// One window, two views: a modal editor of the state values and their hold and reset
// marks, and a non-modal read-only list of all process values.
class TDataForm : public QDialog {
    Q_OBJECT
public:
    enum class View { States, Processes };

    TDataForm(DesktopSession& session, fex::ui::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TDataForm() override;

    // Fills the grid with the states and shows the window modally; returns its result.
    int ShowStates();
    // Fills the grid with the processes and shows the window without blocking.
    void ShowProcess();
    // Rewrites rows 1..NumProcesses from ProcessVars in place.
    void UpdateProcess();
    // Takes the value column and the marks into StateVars. A value cell that is not a
    // number is reported, gets the focus, and nothing is taken: returns false then.
    bool SaveStates();
    void ClearGrid();

    View CurrentView() const { return view_; }
    bool ShowsProcesses() const { return isVisible() && view_ == View::Processes; }
    QTableView* Grid() const { return AdvStringGrid1; }
    DataGridModel* GridModel() const { return model_; }

public slots:
    void reject() override;

private:
    void BtnOKClick();
    void BtnCancelClick();
    void AdvStringGrid1CheckBoxClick(int row, int column, bool checked);
    void FitColumns();
    void FocusValueCell(int row);

    DesktopSession& session_;
    fex::ui::UserDialogs& dialogs_;
    QWidget* PnlTop = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QTableView* AdvStringGrid1 = nullptr;
    DataGridModel* model_ = nullptr;
    View view_ = View::States;
    fex::TStateArray savedStates_;
};

}  // namespace fex::ui

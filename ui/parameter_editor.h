#pragma once

#include <QDialog>

class QPushButton;
class QWidget;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class TDataForm;
class UserDialogs;
class THuePageControl;
class THueTabSheet;

// The parameter editor: one coloured page per process that owns parameters, with the
// process's current value, and the parameter values as editable text until applied.
class TFmParameter : public QDialog {
    Q_OBJECT
public:
    // `stateWindow` shows the processes the editor recalculates.
    TFmParameter(DesktopSession& session, fex::ui::UserDialogs& dialogs, TDataForm& stateWindow,
                 QWidget* parent = nullptr);
    ~TFmParameter() override;

    // Evaluates the processes at SteadyStateTime; errors pass to the caller.
    void CalculateProcesses();
    // Takes every value cell into ParamVars and sets ParamsChanged. A cell that is not a
    // number is reported, gets the focus, and nothing is taken: returns false then.
    bool updateparams();
    // Applies the grid and recomputes, after one confirmation per showing. False when
    // the user declined or a value cell was not a number.
    bool UpdateProcesses();

    THuePageControl* PageControl() const { return pageControl_; }
    int PageCount() const;
    THueTabSheet* Page(int k) const;
    // The process entry that page k belongs to.
    int PageProcess(int k) const;
    bool Confirmed() const { return confirmed_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow(QObject* sender);
    void BtnOKClick();
    void BtnCloseClick();
    void BtnUpdateProcClick();
    void BtnShowAllProcessClick();
    void HideDataForm();
    void FocusValueCell(int page, int row);

    DesktopSession& session_;
    fex::ui::UserDialogs& dialogs_;
    TDataForm& stateWindow_;
    THuePageControl* pageControl_ = nullptr;
    QWidget* PlBottom = nullptr;
    QPushButton* BtnUpdateProc = nullptr;
    QPushButton* BtnShowAllProcess = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnClose = nullptr;
    QList<int> pageProcesses_;
    bool confirmed_ = false;
};

}  // namespace fex::ui

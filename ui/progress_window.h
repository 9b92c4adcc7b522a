#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace fex::ui {

class UserDialogs;

// Shown without blocking while a run goes on; its Cancel asks before aborting.
class TFmProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFmProgress(UserDialogs& dialogs, QWidget* parent = nullptr);

    void SetCancelCallback(std::function<void()> callback) { cancel_ = std::move(callback); }
    // Positions beyond 100 (time steps below one unit) show a full bar.
    void SetPosition(int position);
    // Centred on `owner` when given, on the screen otherwise; the bar starts at 0.
    void ShowRun(const QString& caption, const QString& begin, const QString& end, QWidget* owner);

    void BtnCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void reject() override;

private:
    UserDialogs& dialogs_;
    std::function<void()> cancel_;
    QLabel* LblBegin;
    QProgressBar* PbRunStatus;
    QLabel* LblEnd;
    QPushButton* BtnCancel;
};

}  // namespace fex::ui

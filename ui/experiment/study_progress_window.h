#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace fex::ui {

class StudyJob;
class UserDialogs;

// Shown while a study runs: members done of the total, failed ones listed as they fail,
// the time left; Cancel stops the study and keeps the members that ended, as does closing
// the window once the user agrees.
class TFmStudyProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFmStudyProgress(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window and refreshes it from `job` ten times a second until the job ends;
    // returns then, the events of the program handled meanwhile.
    void Follow(StudyJob& job, const QString& caption);
    // Reads the job's state into the window now.
    void Refresh();
    void BtnCancelClick();

protected:
    // The window's X and Escape: a long study is not lost to a stray click.
    void reject() override;

private:
    UserDialogs& dialogs_;
    StudyJob* job_ = nullptr;
    QLabel* lbDone;
    QLabel* lbFailed;
    QLabel* lbTimeLeft;
    QProgressBar* pbMembers;
    QListWidget* lwFailures;
    QPushButton* btnCancel;
    QTimer* timer_;
    std::size_t failuresShown_ = 0;
};

// "1 h 02 min", "3 min 05 s", "12 s".
QString DurationText(double seconds);

}  // namespace fex::ui

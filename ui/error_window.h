#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace fex::ui {

class ClickLabel;
class UserDialogs;

// Where a failed run reports its message.
class TFmTrouble : public QDialog {
    Q_OBJECT
public:
    explicit TFmTrouble(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Replaces the message shown (a second failure does not add to the first) and shows
    // the window modally.
    void ShowError(const QString& message);
    void Image1Click();

private:
    UserDialogs& dialogs_;
    ClickLabel* Image1;
    QPlainTextEdit* MoContact;
    QPushButton* BtnOK;
    QPlainTextEdit* MmError;
};

// The error window's picture: a steaming cup, drawn here rather than shipped as a file.
QPixmap SnackPicture(int size);

}  // namespace fex::ui

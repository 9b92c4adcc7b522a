#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fex::ui {

class UserDialogs;

class TFmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFmAbout(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Model panel.
    QLabel* LblModel;
    QLabel* LblVersion;
    QPlainTextEdit* MoContact;
    // Shell panel.
    QLabel* LblShellName;
    QLabel* LblShellVersion;
    QLabel* LblShellMaker;
    QPlainTextEdit* MoShellContact;
    QPlainTextEdit* MoAcknowledgment;
    QPushButton* BtnOK;

    static const char* const ContactHeading;
};

}  // namespace fex::ui

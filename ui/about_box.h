#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace fex::ui {

class UserDialogs;

class TFmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFmAbout(UserDialogs& dialogs, QWidget* parent = nullptr);

    // The model panel: the model's name (also in the caption), version and contact lines
    // below ContactHeading.
    void ShowModel(const QString& name, const QString& version, const QStringList& contact);

    static const char* const ContactHeading;

private:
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
};

}  // namespace fex::ui

#pragma once

#include <QDialog>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class UserDialogs;

// The driver file editor: the current driver file rebuilt as a text table in 26-character
// columns, edited freely and saved as it stands. Closes with Accepted when it saved a
// file during this showing, so that the main window takes in the new driver file.
class TFmNote : public QDialog {
    Q_OBJECT
public:
    TFmNote(DesktopSession& session, fex::ui::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFmNote() override;

    // The main window's choose-driver command, run by "C&hoose Driver File".
    void SetChooseDriverCommand(std::function<void()> command);

    // Rebuilds the text from the model's names and units and the rows of the driver file.
    void BuildText();
    QPlainTextEdit* Drivers() const { return MoDrivers; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Asks for a name and writes the text; false when the user cancelled or writing failed.
    bool SaveAs();
    // Asks the unsaved-changes question when the text was changed; false only when a
    // save the user asked for did not happen.
    bool OfferToSave();
    void BtnChooseFileClick();
    void BtnSaveFileClick();
    void BtnCloseClick();

    DesktopSession& session_;
    fex::ui::UserDialogs& dialogs_;
    std::function<void()> chooseDriver_;
    bool savedThisShowing_ = false;
    QPlainTextEdit* MoDrivers = nullptr;
    QPushButton* BtnChooseFile = nullptr;
    QPushButton* BtnSaveFile = nullptr;
    QPushButton* BtnClose = nullptr;
};

}  // namespace fex::ui

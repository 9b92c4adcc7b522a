/*
 * Shows an error text, taken as UTF-8, in a message box with an OK button.
 */
#include "ui/error_report.h"

#include "ui/user_dialogs.h"

namespace fex::ui {

void ShowErrorMessage(UserDialogs& dialogs, QWidget* parent, const std::string& message) {
    dialogs.Message(parent, MessageKind::Error, QString::fromStdString(message), Buttons::Ok);
}

}  // namespace fex::ui

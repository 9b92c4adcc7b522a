#pragma once

#include <QString>
#include <string>

#include "fileio/driver_file.h"
#include "ui/user_dialogs.h"

namespace fex::ui::test {

// The driver reader reports a missing file through the user dialogs, as the main window does.
class DialogNotifier : public DriverFileNotifier {
public:
    explicit DialogNotifier(UserDialogs& dialogs) : dialogs_(dialogs) {}
    void DriverFileMissing(const std::string& message) override {
        dialogs_.Message(nullptr, MessageKind::Error, QString::fromStdString(message), Buttons::Ok);
    }

private:
    UserDialogs& dialogs_;
};

}  // namespace fex::ui::test

#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace fex::ui {

enum class MessageKind { Warning, Confirmation, Error, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Answer { Ok, Cancel, Yes, No };

struct FileDialogRequest {
    QString title;
    QString filter;            // "Parameter files (*.par)|*.par" style pairs written as Qt filters
    QString defaultExtension;  // without the dot; added when the user typed none
    QString initialDir;        // empty: the current folder
    QString initialFile;
    bool mustExist = false;    // open dialogs: refuse a name that does not exist
};

// Every message box and file dialog of the windows goes through this, so that tests can
// script the user's answers. The windows receive one instance and never call QMessageBox
// or QFileDialog themselves.
class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual Answer Message(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons) = 0;
    virtual std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) = 0;
    // An open dialog that may choose several files; empty when the user cancels. Unless
    // overridden it is the one-file dialog.
    virtual QStringList OpenFiles(QWidget* parent, const FileDialogRequest& request) {
        const std::optional<QString> name = OpenFile(parent, request);
        return name ? QStringList{*name} : QStringList{};
    }
};

}  // namespace fex::ui

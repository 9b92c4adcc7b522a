#pragma once

#include "ui/user_dialogs.h"

namespace fex::ui {

// The user dialogs of the real program: QMessageBox and QFileDialog.
class QtUserDialogs final : public UserDialogs {
public:
    Answer Message(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons) override;
    std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
    QStringList OpenFiles(QWidget* parent, const FileDialogRequest& request) override;
};

// "Text files (*.txt)|*.txt|All files|*.*" pairs as one Qt name filter per pair; a text
// without "|" is taken as Qt filters already.
QStringList QtNameFilters(const QString& pairs);

}  // namespace fex::ui

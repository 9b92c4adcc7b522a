/*
 * Asks the user questions and for files or folders through Qt's dialogs. Small helpers translate
 * the program's message kinds, button sets and filter strings into Qt's terms, the dialog runs
 * until it is closed, and the result is translated back. A cancelled file or folder dialog gives
 * nullopt, or an empty list where several files can be chosen.
 */
#include "ui/qt_user_dialogs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace fex::ui {

namespace {

// A folder chooser that also takes the name of a new folder typed into its box, as a
// results folder usually is: the folder is made when its parent exists. The plain dialog
// greys its button for a folder that does not exist yet and refuses it on Enter.
class NewOrExistingFolderDialog final : public QFileDialog {
public:
    explicit NewOrExistingFolderDialog(QWidget* parent) : QFileDialog(parent) {
        // Needed for the lookups below: a native dialog does not offer its button and name box as
        // Qt widgets.
        setOption(QFileDialog::DontUseNativeDialog, true);
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::Directory);
        setOption(QFileDialog::ShowDirsOnly, true);
        // The dialog's button box holds the choose button under Open, which goes with the
        // AcceptOpen mode set above.
        if (auto* box = findChild<QDialogButtonBox*>()) {
            chooseButton_ = box->button(QDialogButtonBox::Open);
            if (chooseButton_ != nullptr) chooseButton_->installEventFilter(this);
        }
        // This is the object name inside Qt's own dialog. If it is not found the pointer stays
        // null and the event filter leaves the button alone.
        nameBox_ = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    }

    // The folder has to be made before the base class runs, since that refuses a directory that
    // does not exist.
    void accept() override {
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1) {
            const QFileInfo folder(chosen.front());
            // Makes one level only. Typing run2 inside an existing folder creates it; for a/b with
            // a missing nothing is made, and the base class deals with the missing folder.
            if (!folder.exists() && folder.dir().exists()) folder.dir().mkdir(folder.fileName());
        }
        QFileDialog::accept();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Turns the button back on whenever the dialog disables it while a name is typed. Enabling
        // it sends another EnabledChange, but by then isEnabled() is true, so this does not
        // repeat.
        if (watched == chooseButton_ && event->type() == QEvent::EnabledChange && !chooseButton_->isEnabled() &&
            nameBox_ != nullptr && !nameBox_->text().trimmed().isEmpty()) {
            chooseButton_->setEnabled(true);
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    QPushButton* chooseButton_ = nullptr;
    QLineEdit* nameBox_ = nullptr;
};

QMessageBox::Icon IconOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return QMessageBox::Warning;
        case MessageKind::Confirmation: return QMessageBox::Question;
        case MessageKind::Error: return QMessageBox::Critical;
        case MessageKind::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

QString CaptionOf(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return QStringLiteral("Warning");
        case MessageKind::Confirmation: return QStringLiteral("Confirm");
        case MessageKind::Error: return QStringLiteral("Error");
        case MessageKind::Information: return QStringLiteral("Information");
    }
    return {};
}

// The set passed here must be the one AnswerOf gets, as it decides the answer for a box closed
// without a button.
QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return QMessageBox::Ok;
        case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Closing the box by its title bar or Escape counts as the most cautious answer.
Answer AnswerOf(QMessageBox::StandardButton button, Buttons offered) {
    switch (button) {
        case QMessageBox::Ok: return Answer::Ok;
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        case QMessageBox::Cancel: return Answer::Cancel;
        default: break;
    }
    // Reached when no known button was clicked. A Yes/No box then counts as No, a box offering
    // Cancel as Cancel, and one with only OK as Ok.
    switch (offered) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

void Prepare(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setWindowTitle(request.title);
    dialog.setNameFilters(QtNameFilters(request.filter));
    dialog.setDefaultSuffix(request.defaultExtension);
    // Without a folder in the request the dialog starts in the process's current directory.
    const QString folder = request.initialDir.isEmpty() ? QDir::currentPath() : request.initialDir;
    dialog.setDirectory(folder);
    // Comes after setDirectory, so that a bare file name is looked up in that folder.
    if (!request.initialFile.isEmpty()) dialog.selectFile(request.initialFile);
}

}  // namespace

// Turns "description|patterns" pairs into Qt's filters. "Text (*.txt)|*.txt;*.csv|All|*.*" becomes
// "Text (*.txt *.csv)" and "All (*)". A string without a bar is passed on as a single filter, and
// an empty one gives no filters.
QStringList QtNameFilters(const QString& pairs) {
    if (!pairs.contains(QLatin1Char('|'))) return pairs.isEmpty() ? QStringList{} : QStringList{pairs};
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last description without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // Qt separates patterns with spaces, not semicolons.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" would hide files without an extension here.
        if (patterns == QLatin1String("*.*")) patterns = QStringLiteral("*");
        // Qt reads the patterns from the brackets, so any the description already has are cut off
        // before the real ones are added.
        const qsizetype bracket = description.indexOf(QLatin1Char('('));
        const QString name = bracket < 0 ? description : description.left(bracket).trimmed();
        filters << name + " (" + patterns + ")";
    }
    return filters;
}

Answer QtUserDialogs::Message(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons) {
    QMessageBox box(IconOf(kind), CaptionOf(kind), text, ButtonsOf(buttons), parent);
    // Enter answers Yes where it is offered and OK otherwise, also in boxes that have Cancel.
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) box.setDefaultButton(QMessageBox::Yes);
    else box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    // With no clicked button standardButton gives NoButton, and AnswerOf falls back on the offered
    // set.
    return AnswerOf(box.standardButton(box.clickedButton()), buttons);
}

std::optional<QString> QtUserDialogs::OpenFile(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A new parameter or driver file is created from a typed name that does not exist
    // yet; an output file to show must exist.
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

// Only files that exist can be chosen. Cancelling returns an empty list, so callers need no
// separate test for it.
QStringList QtUserDialogs::OpenFiles(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

// In this mode Qt itself asks before an existing file is chosen. The default suffix set by Prepare
// is added to a name typed without one: run with suffix out becomes run.out.
std::optional<QString> QtUserDialogs::SaveFile(QWidget* parent, const FileDialogRequest& request) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

// Uses only the request's title and folder, without Prepare, as filters and suffixes mean nothing
// for folders. Without a folder the starting place is left to Qt.
std::optional<QString> QtUserDialogs::ChooseFolder(QWidget* parent, const FileDialogRequest& request) {
    NewOrExistingFolderDialog dialog(parent);
    dialog.setWindowTitle(request.title);
    if (!request.initialDir.isEmpty()) dialog.setDirectory(request.initialDir);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

}  // namespace fex::ui

#pragma once

#include <QObject>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

class QAbstractButton;
class QAction;
class QLineEdit;
class QWidget;

namespace fex::ui::test {

// The widget, action or menu of `window` with this object name, as the tests find the
// parts of a window; fails the test when there is none of that type.
template <typename T>
T* Child(const QObject& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return child;
}

// A scratch folder that is the current folder while the object lives (the file dialogs
// and typed names are relative to it).
class TempFolder : public fex::testing::TempFolder {
public:
    TempFolder() : fex::testing::TempFolder(Use::AsCurrent) {}
    QString Path(const QString& name) const;
    std::string File(const QString& name) const { return Path(name).toStdString(); }
};

// What a user does with the keyboard: select everything in the box and type `text`
// over it (the box counts as modified by the user, as after real typing).
void TypeInto(QLineEdit* box, const QString& text);
// Focus leaves the box for another control of the same window.
void LeaveBox(QWidget* box);
void PressEnter(QWidget* box);

// Runs `action` on the next modal window as soon as it is shown; the action must close
// it. Returns at once; the action runs inside the modal window's own event loop. The
// returned flag tells afterwards whether it ran.
std::shared_ptr<bool> WhenModalShown(std::function<void(QWidget*)> action);
// Drops every watch of WhenModalShown that has not run yet (after checking that no
// modal window came).
void StopWatchingModals();

// The rows of an output file: the time column of each data row.
std::vector<double> OutputRowTimes(const std::string& fileName);
int LineCount(const std::string& fileName);
using fex::testing::ReadText;

// The example inputs of the repository.
std::string ExampleParamFile();
std::string ExampleDriverFile();

}  // namespace fex::ui::test

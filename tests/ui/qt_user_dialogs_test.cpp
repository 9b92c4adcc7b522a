/*
 * Drives the real Qt dialogs opened by QtUserDialogs, and the BoxExitWatcher that runs a handler
 * when an edit box is left. A modal call blocks its caller, so a test first hands WhenModalShown a
 * callback and then makes the call; the callback looks at the dialog and closes it, which lets the
 * call return. What the callback sees comes out through locals captured by reference, and the flag
 * behind the returned pointer tells whether it ran. The watcher tests open no modal loop: they
 * send focus and key events to a box and count handler runs.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QPushButton>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/support/gui_helpers.h"
#include "ui/main_window/main_window_widgets.h"
#include "ui/qt_user_dialogs.h"

namespace fex::ui::test {
namespace {

// Captions and patterns alternate, split by "|". The pattern replaces a bracket already in the
// caption, so "All Files (*.*)|*.*" gives "All Files (*)", and "*.*" becomes "*", which in Qt also
// matches names without a dot. Semicolons turn into blanks, a caption without a pattern passes
// unchanged, and empty input gives an empty list.
TEST(QtUserDialogsTest, FilterPairsBecomeQtNameFilters) {
    const struct {
        const char* pairs;
        QStringList filters;
    } cases[] = {
        {"Parameter FIles (*.par)|*.par|All Files|*.*", {"Parameter FIles (*.par)", "All Files (*)"}},
        {"Driver Files (*.drr)|*.drr|All Files (*.*)|*.*", {"Driver Files (*.drr)", "All Files (*)"}},
        {"Pictures|*.png;*.bmp", {"Pictures (*.png *.bmp)"}},
        {"Output files (*.out)", {"Output files (*.out)"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(QtNameFilters(QString::fromLatin1(c.pairs)), c.filters) << c.pairs;
}

TEST(QtUserDialogsTest, MessageBoxesShowTheKindTextAndButtonsAndReturnTheAnswer) {
    const struct {
        MessageKind kind;
        Buttons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton clicked;  // NoButton: closed by Escape
        Answer answer;
    } cases[] = {
        {MessageKind::Warning, Buttons::Ok, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
        {MessageKind::Confirmation, Buttons::YesNo, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, Answer::No},
        {MessageKind::Confirmation, Buttons::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, Answer::Yes},
        {MessageKind::Confirmation, Buttons::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton, Answer::Cancel},
        {MessageKind::Error, Buttons::OkCancel, QMessageBox::Critical, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, Answer::Cancel},
        {MessageKind::Information, Buttons::Ok, QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok, Answer::Ok},
    };
    QtUserDialogs dialogs;
    for (const auto& c : cases) {
        // Fresh for each case, so an earlier box's values can't satisfy a later check; no case
        // expects NoIcon.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons shown;
        QString text;
        auto ran = WhenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            shown = box->standardButtons();
            text = box->text();
            // No button is clicked here, yet the YesNoCancel case must still come back as
            // Answer::Cancel.
            if (c.clicked == QMessageBox::NoButton) box->reject();
            else box->button(c.clicked)->click();
        });
        // The blank at the end of the text would expose any trimming on the way to the box.
        const Answer answer = dialogs.Message(nullptr, c.kind, QStringLiteral("Trailing blank "), c.buttons);
        ASSERT_TRUE(*ran);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(text, QStringLiteral("Trailing blank "));
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(QtUserDialogsTest, FileDialogsOpenInTheCurrentFolderWithTitleFilterAndExtension) {
    TempFolder folder;
    QtUserDialogs dialogs;
    // The name "start" has no extension and no folder is given, so an accepted dialog must supply
    // both: "start" becomes "start.par" in the current folder.
    const FileDialogRequest request{QStringLiteral("Choose Parameter File"),
                                    QStringLiteral("Parameter FIles (*.par)|*.par|All Files|*.*"), QStringLiteral("par"),
                                    {}, QStringLiteral("start")};
    for (bool save : {false, true}) {
        for (bool accept : {false, true}) {
            QString title, directory, suffix;
            QStringList filters;
            auto ran = WhenModalShown([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                title = dialog->windowTitle();
                directory = dialog->directory().absolutePath();
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                // QFileDialog makes accept() protected while QDialog has it public, hence the
                // cast. The call is virtual, so QFileDialog's own version still runs.
                if (accept) static_cast<QDialog*>(dialog)->accept();
                else dialog->reject();
            });
            const auto chosen = save ? dialogs.SaveFile(nullptr, request) : dialogs.OpenFile(nullptr, request);
            ASSERT_TRUE(*ran);
            EXPECT_EQ(title, request.title);
            EXPECT_EQ(directory, QDir::current().absolutePath());
            EXPECT_EQ(filters, QtNameFilters(request.filter));
            EXPECT_EQ(suffix, QStringLiteral("par"));
            if (accept) {
                ASSERT_TRUE(chosen.has_value()) << save;
                EXPECT_EQ(*chosen, QDir::current().absoluteFilePath(QStringLiteral("start.par")));
            } else {
                // A cancelled dialog gives an empty optional, not an empty path.
                EXPECT_FALSE(chosen.has_value()) << save;
            }
        }
    }
}

// A results folder is usually new: its name typed into the folder dialog is taken, and the
// folder made, when its parent exists; an existing folder is taken as it is.
TEST(QtUserDialogsTest, TheFolderDialogTakesANewFolderTypedIntoItsBox) {
    TempFolder folder;
    QtUserDialogs dialogs;
    FileDialogRequest request;
    request.title = QStringLiteral("Results Folder");
    request.initialDir = folder.Path(QString());
    // The same name twice on purpose: the first pass has to make the folder, the second finds it
    // already there.
    for (const QString& name : {QStringLiteral("new results"), QStringLiteral("new results")}) {
        bool chooseEnabled = false;
        auto ran = WhenModalShown([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            // "fileNameEdit" is the object name Qt's own widget dialog gives its name box, so the
            // test depends on that dialog and not the platform's native one.
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(box, nullptr);
            QTest::keyClicks(box, name);
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            // Read after typing and before the click, since a click on a disabled button does
            // nothing.
            chooseEnabled = buttons->button(QDialogButtonBox::Open)->isEnabled();
            buttons->button(QDialogButtonBox::Open)->click();
            // If Open did not close the dialog, rejecting it lets ChooseFolder return, and the
            // test fails on the empty result instead of hanging.
            if (dialog->isVisible()) dialog->reject();
        });
        const auto chosen = dialogs.ChooseFolder(nullptr, request);
        ASSERT_TRUE(*ran);
        EXPECT_TRUE(chooseEnabled);
        ASSERT_TRUE(chosen.has_value());
        // Both sides go through QDir, so a different spelling of the same path, such as a trailing
        // slash, doesn't count as a difference.
        EXPECT_EQ(QDir(*chosen).absolutePath(), QDir(folder.Path(name)).absolutePath());
        EXPECT_TRUE(QFileInfo(folder.Path(name)).isDir());
    }
}

}  // namespace
}  // namespace fex::ui::test

namespace fex::ui::test {
namespace {

// The handler leaves the box again while it is running, so a watcher that reacted to its own
// handler would count more than one run. The window owns both the box and the watcher as their Qt
// parent.
TEST(BoxExitWatcherTest, RunsTheHandlerOnLeavingOrEnterButNotForOtherWindowsOrReentry) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* watcher = new BoxExitWatcher(&window);
    int runs = 0;
    watcher->Watch(box, [&] {
        ++runs;
        LeaveBox(box);  // a handler that moves the focus itself
    });
    const struct {
        std::function<void()> event;
        int runs;
        const char* what;
    } cases[] = {
        {[&] { LeaveBox(box); }, 1, "tab away"},
        {[&] { PressEnter(box); }, 1, "enter"},
        {[&] {
             // The focus reason is what sets this case apart from tabbing away: the user has not
             // finished with the box when another window or a menu takes the focus. sendEvent
             // delivers at once, so the count is final when it returns.
             QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(box, &out);
         },
         0, "another window activated"},
        {[&] {
             QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
             QApplication::sendEvent(box, &out);
         },
         0, "a menu opened"},
    };
    for (const auto& c : cases) {
        runs = 0;
        c.event();
        EXPECT_EQ(runs, c.runs) << c.what;
    }
    // While suspended, even the plain leave that gave one run above must give none. This comes
    // last because the watcher is not resumed.
    watcher->SetSuspended(true);
    runs = 0;
    LeaveBox(box);
    EXPECT_EQ(runs, 0);
}

// QDialog answers an Enter that its edit box lets through by clicking the default button. OK is
// that button and is wired to accept(), so a key that got past the watcher would hide the dialog
// and set its result to 1.
TEST(BoxExitWatcherTest, EnterDoesNotReachTheDialogsDefaultButton) {
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* watcher = new BoxExitWatcher(&dialog);
    int runs = 0;
    watcher->Watch(box, [&] { ++runs; });
    // The dialog has to be visible first, or the later isVisible() check could not show that it
    // stayed open.
    dialog.show();
    PressEnter(box);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

}  // namespace
}  // namespace fex::ui::test

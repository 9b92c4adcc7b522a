/*
 * Drives the program's small windows through the main window, as a user would. Text seen in a
 * modal window is copied out inside a callback registered before the window opens; the same
 * callback presses the button that closes it, and the test then checks that the callback ran.
 * Questions the program asks are queued in the scripted dialogs before the step that raises them.
 * Session values are set before a window is shown and read back after its buttons are pressed.
 */
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/progress_window.h"
#include "ui/error_window.h"
#include "ui/about_box.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_widgets.h"

namespace fex::ui::test {
namespace {

using SmallWindowsTest = AppWindowsTest;

TEST_F(SmallWindowsTest, AboutShowsTheModelAndTheSameContactBlockEveryTime) {
    QAction* about = Main().findChild<QAction*>(QStringLiteral("MIAbout"));
    // A second opening shows whether text piles up: a contact block appended each time would have
    // more than 5 lines on the second pass.
    for (int opening = 1; opening <= 2; ++opening) {
        QString caption, model, version, contact;
        auto ran = WhenModalShown([&](QWidget* modal) {
            auto* box = qobject_cast<TFmAbout*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            model = Child<QLabel>(*box, "LblModel")->text();
            version = Child<QLabel>(*box, "LblVersion")->text();
            contact = Child<QPlainTextEdit>(*box, "MoContact")->toPlainText();
            Child<QPushButton>(*box, "BtnOK")->click();
        });
        // The callback must be registered by now, because its click on BtnOK is what closes the
        // box.
        about->trigger();
        ASSERT_TRUE(*ran);
        EXPECT_EQ(caption, QStringLiteral("About TRQ FEX"));
        EXPECT_EQ(model, QStringLiteral("TRQ FEX"));
        EXPECT_EQ(version, QStringLiteral("6.4.4.5"));
        const QStringList lines = contact.split('\n');
        // An assertion that stops the test, since lines[4] below would be out of range with fewer
        // lines.
        ASSERT_EQ(lines.size(), 5) << contact.toStdString() << " (opening " << opening << ")";
        EXPECT_EQ(lines[0], QStringLiteral("For more information contact:"));
        EXPECT_EQ(lines[1].toStdString(), session.sim.model.ModelDef.ContactName);
        EXPECT_EQ(lines[4].toStdString(), session.sim.model.ModelDef.ContactAddress3);
    }
    TFmAbout* box = &Main().About();
    const QStringList panels = {box->findChildren<QGroupBox*>()[0]->title(), box->findChildren<QGroupBox*>()[1]->title()};
    EXPECT_EQ(panels, (QStringList{QStringLiteral("Current Model"), QStringLiteral("Window's Shell")}));
    EXPECT_EQ(Child<QLabel>(*box, "LblShellName")->text(), QStringLiteral("Runbench Application"));
    EXPECT_EQ(Child<QLabel>(*box, "LblShellVersion")->text(), QStringLiteral("Version 6.4.4.3.2"));
    EXPECT_EQ(Child<QPushButton>(*box, "BtnOK")->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(Child<QPushButton>(*box, "BtnOK")->isDefault());
}

TEST_F(SmallWindowsTest, ErrorWindowShowsOnlyTheLatestMessageAndOffersASnack) {
    TFmTrouble* trouble = &Main().Trouble();
    EXPECT_EQ(trouble->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(Child<QPlainTextEdit>(*trouble, "MoContact")->toPlainText(),
              QStringLiteral("Having trouble \nparameterizing?\nClick the icon on the left."));
    EXPECT_EQ(Child<QPushButton>(*trouble, "BtnOK")->text(), QStringLiteral("&OK"));
    EXPECT_TRUE(trouble->isSizeGripEnabled());
    // Two messages in turn prove replacement: if the text accumulated, the second pass would not
    // read exactly "second failure".
    for (const char* message : {"first failure", "second failure"}) {
        QString shown;
        auto ran = WhenModalShown([&](QWidget* modal) {
            shown = Child<QPlainTextEdit>(*trouble, "MmError")->toPlainText();
            EXPECT_EQ(modal, trouble);
            Child<QPushButton>(*trouble, "BtnOK")->click();
        });
        Main().ShowRunError(message);
        ASSERT_TRUE(*ran);
        EXPECT_EQ(shown.toStdString(), message);
    }
    // The expected question is queued first, because emitting the signal runs directly connected
    // slots before the next statement.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Take a break, go get a snack."));
    emit Child<ClickLabel>(*trouble, "Image1")->clicked();
    EXPECT_FALSE(Child<ClickLabel>(*trouble, "Image1")->pixmap().isNull());
}

TEST_F(SmallWindowsTest, ProgressWindowHasNoCloseButtonAndAsksBeforeCancelling) {
    TFmProgress* progress = &Main().Progress();
    EXPECT_FALSE(progress->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(Child<QPushButton>(*progress, "BtnCancel")->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(Child<QProgressBar>(*progress, "PbRunStatus")->minimum(), 0);
    EXPECT_EQ(Child<QProgressBar>(*progress, "PbRunStatus")->maximum(), 100);

    // The run's limits are set before the window is shown, as its end labels must read 1 and 3650.
    session.sim.model.StartTime = 1;
    session.sim.model.StopTime = 3650;
    Main().ShowRunProgress();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->windowTitle(), QStringLiteral("TRQ FEX run progress"));
    EXPECT_EQ(Child<QLabel>(*progress, "LblBegin")->text(), QStringLiteral("1"));
    EXPECT_EQ(Child<QLabel>(*progress, "LblEnd")->text(), QStringLiteral("3650"));
    EXPECT_EQ(Child<QProgressBar>(*progress, "PbRunStatus")->value(), 0);

    // Positions are clamped to 0..100, so 200 shows 100 and -5 shows 0. The last case tells
    // clamping from ignoring: QProgressBar itself ignores a value outside its range, which would
    // leave 100 standing.
    const struct {
        int position;
        int shown;
    } positions[] = {{40, 40}, {100, 100}, {200, 100}, {-5, 0}};
    for (const auto& p : positions) {
        progress->SetPosition(p.position);
        EXPECT_EQ(Child<QProgressBar>(*progress, "PbRunStatus")->value(), p.shown) << p.position;
    }

    // A close request must be refused; the window stays up while the run goes on.
    progress->close();
    EXPECT_TRUE(progress->isVisible());

    // No is tried before Yes, because StopRun has to be seen staying false before an answer sets
    // it. Each click uses up one queued answer.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Do you want to abort this run?"), Answer::No);
    Child<QPushButton>(*progress, "BtnCancel")->click();
    EXPECT_FALSE(session.sim.model.StopRun);
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Do you want to abort this run?"), Answer::Yes);
    Child<QPushButton>(*progress, "BtnCancel")->click();
    EXPECT_TRUE(session.sim.model.StopRun);
    // Hidden directly, since close() leaves this window visible, as checked above.
    progress->hide();
}

}  // namespace
}  // namespace fex::ui::test

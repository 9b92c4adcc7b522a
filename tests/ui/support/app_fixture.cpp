/*
 * Puts up and takes down the set of windows that a test works on. SetUp empties the session before
 * it builds the windows over it, and TearDown drops pending modal watches, checks the scripted
 * answers and then destroys the windows. RemakeWindowSet and RestartProgram repeat parts of that
 * cycle within a test; they differ in whether the session keeps its contents.
 */
#include "tests/ui/support/app_fixture.h"

#include <QFile>
#include <QLineEdit>

#include "fileio/driver_file.h"
#include "model/stypes.h"
#include "ui/main_window/main_window.h"
#include "ui/options_dialog.h"

namespace fex::ui::test {

// A test may tear down and set up again within itself, so the session is emptied here
// rather than made anew.
void AppWindowsTest::SetUp() {
    StartSession();
    main_ = std::make_unique<TMainForm>(session, dialogs);
}

void AppWindowsTest::StartSession() {
    session.Start();
    RewindDriverReader(session.sim.driver);
    session.ParamsChanged = session.RunReady = session.OutputAvailable = false;
    session.NewParamFile = session.NewDriverFile = false;
    session.StatesFromRunEndingAt.reset();
    session.EveryRunFromFileStates = false;
    session.SetParamFileName({});
    session.SetDriverFileName({});
    session.SetOutputFileName({});
    session.kept.Clear();
    session.observations.clear();
}

void AppWindowsTest::TearDown() {
    StopWatchingModals();
    // This also empties the script, so a message shown while the windows are destroyed below would
    // fail the test as unexpected.
    dialogs.ExpectAllUsed();
    main_.reset();
}

void AppWindowsTest::RemakeWindowSet() {
    // The old windows go first; assigning the new set directly would build it while the old one
    // still lived.
    main_.reset();
    main_ = std::make_unique<TMainForm>(session, dialogs);
}

void AppWindowsTest::RestartProgram() {
    main_.reset();
    StartSession();
    main_ = std::make_unique<TMainForm>(session, dialogs);
}

TMainForm& AppWindowsTest::Main() { return *main_; }
TFmOptions& AppWindowsTest::Options() { return main_->Options(); }

void AppWindowsTest::TypeFileNames(const QString& param, const QString& driver, const QString& output) {
    TMainForm& main = Main();
    const std::pair<QLineEdit*, QString> boxes[] = {
        {main.findChild<QLineEdit*>(QStringLiteral("ParamBox")), param},
        {main.findChild<QLineEdit*>(QStringLiteral("DriverBox")), driver},
        {main.findChild<QLineEdit*>(QStringLiteral("OutputBox")), output}};
    for (const auto& [box, text] : boxes) {
        // ASSERT_NE returns from this helper alone: later boxes stay untyped, but the calling test
        // runs on.
        ASSERT_NE(box, nullptr);
        TypeInto(box, text);
        LeaveBox(box);
    }
}

void AppWindowsTest::CopyExamples(const QString& param, const QString& driver) {
    // QFile::copy refuses to overwrite, so earlier copies are removed first. The result is ignored
    // because there may be none to remove.
    QFile::remove(folder.Path(param));
    QFile::remove(folder.Path(driver));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ExampleParamFile()), folder.Path(param)));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ExampleDriverFile()), folder.Path(driver)));
}

}  // namespace fex::ui::test

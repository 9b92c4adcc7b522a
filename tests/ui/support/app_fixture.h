#pragma once

#include <gtest/gtest.h>
#include <memory>

#include "desktop/desktop_session.h"
#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"

namespace fex::ui {
class TMainForm;
class TFmOptions;
}  // namespace fex::ui

namespace fex::ui::test {

// The whole set of windows as the program creates them, over a session of the test's own,
// in a scratch current folder, with scripted answers that must all be used by the end.
class AppWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    TMainForm& Main();
    TFmOptions& Options();

    // The windows made again over the same session.
    void RemakeWindowSet();
    // The windows closed and made again over the session as it is at a new start of the
    // program: started, nothing named, no flag set, nothing kept.
    void RestartProgram();

    // Types the three names into their boxes and leaves each box, as a user would.
    void TypeFileNames(const QString& param, const QString& driver, const QString& output);
    // A copy of the example parameter and driver files in the scratch folder.
    void CopyExamples(const QString& param = QStringLiteral("forest.par"),
                      const QString& driver = QStringLiteral("forest.drr"));

    DesktopSession session;
    ScriptedDialogs dialogs;
    TempFolder folder;

private:
    // The session as at the program's start: started, nothing named, no flag set, nothing kept.
    void StartSession();

    std::unique_ptr<TMainForm> main_;
};

}  // namespace fex::ui::test

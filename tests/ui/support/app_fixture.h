#pragma once

#include <gtest/gtest.h>

#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"

namespace fex::ui {
class TMainForm;
class TFmOptions;
}  // namespace fex::ui

namespace fex::ui::test {

// The whole set of windows as the program creates them, over fresh model data, in a
// scratch current folder, with scripted answers that must all be used by the end.
class AppWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    TMainForm& Main();
    TFmOptions& Options();

    // Types the three names into their boxes and leaves each box, as a user would.
    void TypeFileNames(const QString& param, const QString& driver, const QString& output);
    // A copy of the example parameter and driver files in the scratch folder.
    void CopyExamples(const QString& param = QStringLiteral("forest.par"),
                      const QString& driver = QStringLiteral("forest.drr"));

    ScriptedDialogs dialogs;
    TempFolder folder;
};

}  // namespace fex::ui::test

#include "tests/ui/support/app_fixture.h"

#include <QFile>
#include <QLineEdit>

#include "desktop/desktop_model.h"
#include "fileio/driver_file.h"
#include "model/stypes.h"
#include "tests/support/model_test.h"
#include "ui/app_windows.h"
#include "ui/main_window/main_window.h"

namespace fex::ui::test {

void AppWindowsTest::SetUp() {
    fex::testing::StartModel();
    CreateAppWindows(dialogs);
}

void AppWindowsTest::TearDown() {
    StopWatchingModals();
    dialogs.ExpectAllUsed();
    DestroyAppWindows();
    ResetModelData();
}

TMainForm& AppWindowsTest::Main() { return *Windows().MainForm; }
TFmOptions& AppWindowsTest::Options() { return *Windows().FmOptions; }

void AppWindowsTest::TypeFileNames(const QString& param, const QString& driver, const QString& output) {
    TMainForm& main = Main();
    const std::pair<QLineEdit*, QString> boxes[] = {
        {main.findChild<QLineEdit*>(QStringLiteral("ParamBox")), param},
        {main.findChild<QLineEdit*>(QStringLiteral("DriverBox")), driver},
        {main.findChild<QLineEdit*>(QStringLiteral("OutputBox")), output}};
    for (const auto& [box, text] : boxes) {
        ASSERT_NE(box, nullptr);
        TypeInto(box, text);
        LeaveBox(box);
    }
}

void AppWindowsTest::CopyExamples(const QString& param, const QString& driver) {
    QFile::remove(folder.Path(param));
    QFile::remove(folder.Path(driver));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ExampleParamFile()), folder.Path(param)));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ExampleDriverFile()), folder.Path(driver)));
}

}  // namespace fex::ui::test

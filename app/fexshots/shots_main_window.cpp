#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "desktop/desktop_model.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "model/stypes.h"
#include "ui/options_dialog.h"
#include "ui/progress_window.h"
#include "ui/error_window.h"
#include "ui/about_box.h"
#include "ui/app_windows.h"
#include "ui/main_window/main_window.h"
#include "ui/qt_user_dialogs.h"

namespace {

using namespace fex;
using namespace fex::ui;
using fex::shots::SaveShot;

void RenderMainWindowShots(const QString& folder) {
    QtUserDialogs dialogs;
    CreateAppWindows(dialogs);
    AppWindows& w = Windows();

    ParamFileName = "temperate-deciduous.par";
    DriverFileName = "temperate-deciduous.drr";
    OutputFileName = "example.out";
    StopTime = 3650;
    w.MainForm->findChild<QLineEdit*>(QStringLiteral("MEStopTime"))->setText(QStringLiteral("3650"));
    OutputAvailable = true;
    w.MainForm->UpdateMainForm();
    w.MainForm->findChild<QLineEdit*>(QStringLiteral("PresentBox"))->setText(QStringLiteral("3651"));
    SaveShot(w.MainForm, folder, "main-window.png");

    RunOptions.NormalRun = false;
    RunOptions.ResetStates = true;
    RunOptions.ResetStatesEvery = 365;
    TFmOptions* options = w.FmOptions;
    options->UpdateFmRunOptions();
    const std::pair<const char*, const char*> pages[] = {{"TsRunOptions", "options-run.png"},
                                                         {"TsOutputOptions", "options-output.png"},
                                                         {"TsTimeSteps", "options-timesteps.png"}};
    for (const auto& [page, file] : pages) {
        options->findChild<QTabWidget*>(QStringLiteral("PcOptions"))
            ->setCurrentWidget(options->findChild<QWidget*>(QString::fromLatin1(page)));
        SaveShot(options, folder, file);
    }

    StartTime = 1;
    w.MainForm->ShowRunProgress();
    w.FmProgress->SetPosition(40);
    SaveShot(w.FmProgress, folder, "progress.png");
    w.FmProgress->hide();

    w.MainForm->PrepareAboutBox();
    SaveShot(w.FmAbout, folder, "about.png");

    w.FmTrouble->findChild<QPlainTextEdit*>(QStringLiteral("MmError"))->setPlainText(
        QStringLiteral("Step size too small in routine ODEIntegrator. Error caused by state variable, N: nitrate."));
    SaveShot(w.FmTrouble, folder, "error.png");

    DestroyAppWindows();
}

const fex::shots::Register mainWindowShots("main window, options, progress, about and error windows",
                                           RenderMainWindowShots);

}  // namespace

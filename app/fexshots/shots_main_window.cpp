/*
 * Saves pictures of the main window and of the options, progress, about and error windows that it
 * owns. No model run takes place: the file names, times, progress and error text are set by hand
 * to look like a session in use. Model and session values are set before the call that shows or
 * refreshes the window concerned.
 */
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "model/stypes.h"
#include "ui/options_dialog.h"
#include "ui/progress_window.h"
#include "ui/error_window.h"
#include "ui/about_box.h"
#include "ui/main_window/main_window.h"
#include "ui/qt_user_dialogs.h"

namespace {

using namespace fex;
using namespace fex::ui;
using fex::shots::SaveShot;

void RenderMainWindowShots(const QString& folder) {
    DesktopSession session;
    fex::shots::DefineModel(session);
    QtUserDialogs dialogs;
    TMainForm main(session, dialogs);
    ModelData& m = session.sim.model;

    // These are names only; nothing in this function reads or writes the files.
    session.SetParamFileName("temperate-deciduous.par");
    session.SetDriverFileName("temperate-deciduous.drr");
    session.SetOutputFileName("example.out");
    m.StopTime = 3650;
    // The stop time is set in the field as well as in the model, so that the two agree.
    main.findChild<QLineEdit*>(QStringLiteral("MEStopTime"))->setText(QStringLiteral("3650"));
    session.OutputAvailable = true;
    main.UpdateMainForm();
    // Set after UpdateMainForm, so that the refresh cannot replace it. The text is one more than
    // the stop time, 3650 + 1.
    main.findChild<QLineEdit*>(QStringLiteral("PresentBox"))->setText(QStringLiteral("3651"));
    SaveShot(&main, folder, "main-window.png");

    m.RunOptions.NormalRun = false;
    m.RunOptions.ResetStates = true;
    m.RunOptions.ResetStatesEvery = 365;
    TFmOptions* options = &main.Options();
    // Called after the run options were changed, so that the dialog can take them up.
    options->UpdateFmRunOptions();
    const std::pair<const char*, const char*> pages[] = {{"TsRunOptions", "options-run.png"},
                                                         {"TsOutputOptions", "options-output.png"},
                                                         {"TsTimeSteps", "options-timesteps.png"}};
    // Both the tab control and its pages are looked up by object name, so the first string of each
    // pair has to match the page's name exactly. The one dialog is saved three times, with a
    // different page in front each time.
    for (const auto& [page, file] : pages) {
        options->findChild<QTabWidget*>(QStringLiteral("PcOptions"))
            ->setCurrentWidget(options->findChild<QWidget*>(QString::fromLatin1(page)));
        SaveShot(options, folder, file);
    }

    m.StartTime = 1;
    main.ShowRunProgress();
    main.Progress().SetPosition(40);
    SaveShot(&main.Progress(), folder, "progress.png");
    main.Progress().hide();

    main.PrepareAboutBox();
    SaveShot(&main.About(), folder, "about.png");

    // The message is sample text put straight into the window; no integration has failed here.
    main.Trouble().findChild<QPlainTextEdit*>(QStringLiteral("MmError"))->setPlainText(
        QStringLiteral("Step size too small in routine ODEIntegrator. Error caused by state variable, N: nitrate."));
    SaveShot(&main.Trouble(), folder, "error.png");
}

const fex::shots::Register mainWindowShots("main window, options, progress, about and error windows",
                                           RenderMainWindowShots);

}  // namespace

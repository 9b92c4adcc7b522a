/*
 * Produces the picture of the annual summary window. It runs the example forest into a temporary
 * folder through the batch runner's own entry point, loads the output into a window with a fresh
 * session, and saves what the window shows. If the example files are absent, the run fails or the
 * output does not load, it returns without a picture.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <sstream>
#include <string>

#include "desktop/desktop_session.h"
#include "cli/runner.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "model/stypes.h"
#include "ui/annual_summary/annual_summary_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

// The summary only means something on the example's ten years, so without the examples
// (fexshots run outside the repository) there is no picture.
void RenderAnnualSummaryShot(const QString& folder) {
    const std::string par = "examples/temperate-deciduous.par";
    const std::string drr = "examples/temperate-deciduous.drr";
    if (!QFile::exists(QString::fromStdString(par)) || !QFile::exists(QString::fromStdString(drr))) {
        std::fprintf(stderr, "annual summary: no examples/ here, no picture\n");
        return;
    }
    // Deleted with its contents at the end of the function; declared before the window, it
    // outlives it.
    QTemporaryDir dir;
    const std::string out = QDir(dir.path()).filePath(QStringLiteral("example.out")).toStdString();
    std::ostringstream messages;
    // Days 1 to 3650 are ten years of 365 days, with the states reset once a year. Both streams go
    // to messages, which is printed only on failure.
    if (RunFromCommandLine("fexshots",
                           {"--par", par, "--drivers", drr, "--output", out, "--start", "1", "--stop", "3650",
                            "--reset-states", "365", "--quiet"},
                           BuildVariant::Full, messages, messages, false) != ExitCompleted) {
        std::fprintf(stderr, "example run failed: %s\n", messages.str().c_str());
        return;
    }
    DesktopSession session;
    fex::shots::DefineModel(session);
    fex::shots::UnattendedDialogs dialogs;
    TFmAnnualSummary summary(session, dialogs);
    // The fresh session knows nothing of the options of the run above, so the same reset period is
    // set here before loading.
    session.sim.model.RunOptions.ResetStates = true;
    session.sim.model.RunOptions.ResetStatesEvery = 365;
    if (!summary.Load(out)) return;
    summary.setWindowTitle(QStringLiteral("Annual Summary - File: example.out"));
    summary.resize(1400, 860);
    summary.show();
    fex::shots::SaveShot(&summary, folder, "annual-summary.png");
    summary.hide();
}

// Constructed during static initialization, so the group is in the registry before main walks
// through it.
const fex::shots::Register annualSummaryShot("annual summary of the example's ten years", RenderAnnualSummaryShot);

}  // namespace

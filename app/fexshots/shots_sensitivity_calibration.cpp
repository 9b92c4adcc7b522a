/*
 * Runs shortened copies of the example studies and saves pictures of their results. Each study
 * writes to its own subfolder of a temporary folder, which the results window then opens. Morris
 * and Sobol share one window and are independent of each other, while the calibration has its own
 * function and gives two pictures. A study that fails to run or to open leaves its pictures out.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "studyrun/study_runner.h"
#include "app/fexshots/cut_down_study.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "ui/study_results/best_run_panel.h"
#include "ui/study_results/calibration_view.h"
#include "ui/study_results/study_results_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

void RenderSensitivityShots(const QString& folder) {
    QTemporaryDir dir;
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, BuildVariant::Full);
    window.resize(1100, 700);
    const QString morris = QDir(dir.path()).filePath(QStringLiteral("morris"));
    // The && keeps the order: the folder is opened only after the run has succeeded. On failure
    // the code goes on to the Sobol study.
    if (fex::shots::RunCutDownExample(QStringLiteral("morris_study.toml"), QStringLiteral("trajectories = 8"),
                        morris) &&
        window.OpenFolder(morris)) {
        // The box is searched for inside the current view, so this must follow OpenFolder. If the
        // view has no such box, the picture is still taken with the view as it opened.
        if (auto* variable = window.CurrentView()->findChild<QComboBox*>(QStringLiteral("cbVariable"))) {
            variable->setCurrentText(QStringLiteral("NepT"));
        }
        window.show();
        fex::shots::SaveShot(&window, folder, "study-results-morris.png");
    }
    const QString sobol = QDir(dir.path()).filePath(QStringLiteral("sobol"));
    if (fex::shots::RunCutDownExample(QStringLiteral("sobol_study.toml"), QStringLiteral("samples = 32"),
                        sobol) &&
        window.OpenFolder(sobol)) {
        if (auto* variable = window.CurrentView()->findChild<QComboBox*>(QStringLiteral("cbVariable"))) {
            variable->setCurrentText(QStringLiteral("NepT"));
        }
        // If the Morris picture was taken, the window is still visible and this call changes
        // nothing; otherwise it shows the window for the first time.
        window.show();
        fex::shots::SaveShot(&window, folder, "study-results-sobol.png");
    }
    window.hide();
}

void RenderCalibrationShots(const QString& folder) {
    QTemporaryDir dir;
    const QString calibration = QDir(dir.path()).filePath(QStringLiteral("calibrate"));
    if (!fex::shots::RunCutDownExample(QStringLiteral("calibrate_study.toml"), QStringLiteral("max-evaluations = 80"),
                                       calibration)) {
        return;
    }
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, BuildVariant::Full);
    window.resize(1100, 700);
    // A null view covers two cases: the folder did not open, or the current view is of another
    // type.
    auto* view = window.OpenFolder(calibration) ? dynamic_cast<CalibrationView*>(window.CurrentView()) : nullptr;
    if (view == nullptr) return;
    window.show();
    fex::shots::SaveShot(&window, folder, "study-results-calibration.png");
    // Tabs count from 0, so this is the second one. It is brought to the front before the variable
    // is chosen and the window saved again.
    view->Tabs()->setCurrentIndex(1);
    view->BestRun()->SelectVariable(QStringLiteral("NepT"));
    fex::shots::SaveShot(&window, folder, "study-results-calibration-best-run.png");
    window.hide();
}

const fex::shots::Register sensitivityShots("study results: Morris and Sobol pages of cut-down example studies",
                                            RenderSensitivityShots);
// A separate entry from the one above, so each function has its own description.
const fex::shots::Register calibrationShots("study results: calibration page of a cut-down example calibration",
                                            RenderCalibrationShots);

}  // namespace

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

#include "app/fexexp/study_runner.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "ui/study_results/best_run_panel.h"
#include "ui/study_results/calibration_view.h"
#include "ui/study_results/study_results_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

// One of the example's study files, cut down so that it runs in seconds rather than
// minutes, run as fexexp runs it into `results`. False (and said why) when it could not.
bool RunCutDownStudy(const QString& study, const std::vector<std::pair<QString, QString>>& cuts,
                     const QString& results) {
    const QString examples = QDir(QStringLiteral("examples")).absolutePath();
    QFile in(QDir(examples).filePath(study));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: no examples/ here, no picture\n", qPrintable(study));
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    text.replace(QStringLiteral("\"temperate-deciduous."), QLatin1Char('"') + examples + QStringLiteral("/temperate-deciduous."));
    text.replace(QStringLiteral("\"observed.csv\""), QLatin1Char('"') + examples + QStringLiteral("/observed.csv\""));
    for (const auto& [from, to] : cuts) {
        if (!text.contains(from)) std::fprintf(stderr, "%s: no '%s' to cut down\n", qPrintable(study), qPrintable(from));
        text.replace(from, to);
    }
    const QString file = results + QStringLiteral(".toml");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0) return false;
    out.close();
    std::ostringstream messages;
    const int status = experiment::RunExperimentFromCommandLine(
        "fexexp", {file.toStdString(), "--results", results.toStdString(), "--quiet"}, BuildVariant::Full, messages,
        messages, false);
    if (status != experiment::ExitCompleted) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(study), messages.str().c_str());
        return false;
    }
    return true;
}

void RenderSensitivityShots(const QString& folder) {
    QTemporaryDir dir;
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, BuildVariant::Full);
    window.resize(1100, 700);
    const QString morris = QDir(dir.path()).filePath(QStringLiteral("morris"));
    if (RunCutDownStudy(QStringLiteral("morris_study.toml"), {{QStringLiteral("trajectories = 20"), QStringLiteral("trajectories = 8")}},
                        morris) &&
        window.OpenFolder(morris)) {
        if (auto* variable = window.CurrentView()->findChild<QComboBox*>(QStringLiteral("cbVariable"))) {
            variable->setCurrentText(QStringLiteral("NepT"));
        }
        window.show();
        fex::shots::SaveShot(&window, folder, "study-results-morris.png");
    }
    const QString sobol = QDir(dir.path()).filePath(QStringLiteral("sobol"));
    if (RunCutDownStudy(QStringLiteral("sobol_study.toml"), {{QStringLiteral("samples = 128"), QStringLiteral("samples = 32")}},
                        sobol) &&
        window.OpenFolder(sobol)) {
        if (auto* variable = window.CurrentView()->findChild<QComboBox*>(QStringLiteral("cbVariable"))) {
            variable->setCurrentText(QStringLiteral("NepT"));
        }
        window.show();
        fex::shots::SaveShot(&window, folder, "study-results-sobol.png");
    }
    window.hide();
}

void RenderCalibrationShots(const QString& folder) {
    QTemporaryDir dir;
    const QString calibration = QDir(dir.path()).filePath(QStringLiteral("calibrate"));
    if (!RunCutDownStudy(QStringLiteral("calibrate_study.toml"),
                         {{QStringLiteral("max-evaluations = 300"), QStringLiteral("max-evaluations = 80")}}, calibration)) {
        return;
    }
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, BuildVariant::Full);
    window.resize(1100, 700);
    auto* view = window.OpenFolder(calibration) ? dynamic_cast<CalibrationView*>(window.CurrentView()) : nullptr;
    if (view == nullptr) return;
    window.show();
    fex::shots::SaveShot(&window, folder, "study-results-calibration.png");
    view->Tabs()->setCurrentIndex(1);
    view->BestRun()->SelectVariable(QStringLiteral("NepT"));
    fex::shots::SaveShot(&window, folder, "study-results-calibration-best-run.png");
    window.hide();
}

const fex::shots::Register sensitivityShots("study results: Morris and Sobol pages of cut-down example studies",
                                            RenderSensitivityShots);
const fex::shots::Register calibrationShots("study results: calibration page of a cut-down example calibration",
                                            RenderCalibrationShots);

}  // namespace

/*
 * Saves one picture of the experiment window with a calibration study opened in it. The example's
 * parameters are read into the session, then a study file is found or written, and the window
 * opens that file. Without the parameter file, a writable study file or a successful opening, the
 * function returns without a picture.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "desktop/desktop_session.h"
#include "fileio/param_file.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "model/stypes.h"
#include "ui/experiment/experiment_window.h"
#include "ui/parameter_picker.h"
#include "ui/study_results/study_results_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

// The example's calibration against its synthetic observations, as a study file the
// window opens; without the examples (fexshots outside the repository) there is none.
void RenderExperimentShot(const QString& folder) {
    // Made absolute because the study file may be written to a temporary folder, from which a
    // relative path to the examples would not lead back.
    const QString examples = QDir(QStringLiteral("examples")).absolutePath();
    const std::string par = (examples + QStringLiteral("/temperate-deciduous.par")).toStdString();
    if (!QFile::exists(QString::fromStdString(par))) {
        std::fprintf(stderr, "experiment window: no examples/ here, no picture\n");
        return;
    }
    DesktopSession session;
    fex::shots::DefineModel(session);
    ModelData& m = session.sim.model;
    session.SetParamFileName(par);
    ReadParamFile(m.ModelDef, par, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars, m.ModelDef.NumStates);

    // Declared before the window, so a study file written here is not deleted until the window is
    // gone.
    QTemporaryDir dir;
    const QString study = QDir(examples).filePath(QStringLiteral("calibrate_study.toml"));
    // A study file among the examples is preferred; the text below is written only when there is
    // none.
    const QString file = QFile::exists(study) ? study : QDir(dir.path()).filePath(QStringLiteral("calibrate_study.toml"));
    if (file != study) {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) return;
        // The marker %1 occurs three times, for the parameters, the drivers and the observations,
        // and the single arg call replaces them all with the examples folder.
        const QString text = QStringLiteral(R"([model]
parameters = "%1/temperate-deciduous.par"
drivers = "%1/temperate-deciduous.drr"
[run]
start = 1
stop = 3650
reset-states = 365
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0
distribution = "normal"
mean = 60.0
sd = 8.0
[[parameter]]
symbol = "aNf"
min = 1.0
max = 2.0
[[parameter]]
symbol = "mF"
min = 25.0
max = 60.0
distribution = "log-uniform"
[observations]
file = "%1/observed.csv"
[objective]
kind = "wss"
variables = ["Cf", "Wr", "NepT"]
[method]
kind = "calibrate"
algorithm = "bobyqa"
max-evaluations = 300
starts = 2
)")
                                 .arg(examples);
        // The file object goes out of scope at the end of this block, which flushes and closes it
        // before OpenStudy reads the study.
        out.write(text.toUtf8());
    }
    fex::shots::UnattendedDialogs dialogs;
    TFmParamList picker(session, dialogs);
    TFmStudyResults results(dialogs, session.sim.variant);
    // The window is given the picker and the results window, so they are made first and destroyed
    // after it.
    TFmExperiment window(session, dialogs, picker, results);
    if (!window.OpenStudy(file)) return;
    window.show();
    fex::shots::SaveShot(&window, folder, "experiment-window.png");
    window.hide();
}

const fex::shots::Register experimentShot("experiment window with the example's calibration", RenderExperimentShot);

}  // namespace

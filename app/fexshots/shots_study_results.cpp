#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sstream>
#include <string>

#include "app/desktop_model/desktop_model.h"
#include "app/fexexp/study_runner.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/posterior_view.h"
#include "ui/study_results/study_results_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

// The example's study file with its files found from anywhere and the run and budget cut
// down so the pictures take seconds, run by fexexp's own code into `results`.
bool RunCutDownExample(const QString& examples, const QString& studyName, const QString& cut, const QString& results) {
    QFile in(QDir(examples).filePath(studyName));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "study results: no %s here, no picture\n", qPrintable(studyName));
        return false;
    }
    QString text = QString::fromUtf8(in.readAll());
    for (const char* file : {"temperate-deciduous.par", "temperate-deciduous.drr", "observed.csv"}) {
        const QString name = QString::fromLatin1(file);
        text.replace(QLatin1Char('"') + name + QLatin1Char('"'), QLatin1Char('"') + QDir(examples).filePath(name) + QLatin1Char('"'));
    }
    for (const QString& line : cut.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        text.replace(QRegularExpression(QStringLiteral("(?m)^") + QRegularExpression::escape(key) + QStringLiteral("\\s*=.*$")),
                     line);
    }
    const QString study = results + QStringLiteral(".toml");
    QFile out(study);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(text.toUtf8());
    out.close();
    std::ostringstream sink;
    std::ostringstream err;
    const int status = experiment::RunExperimentFromCommandLine(
        "fexexp", {study.toStdString(), "--results", results.toStdString(), "--quiet"}, CurrentBuildVariant(), sink, err,
        false);
    if (status != experiment::ExitCompleted) std::fprintf(stderr, "study results: %s", err.str().c_str());
    return status == experiment::ExitCompleted;
}

void ShowPage(const QString& folder, const QString& results, const char* shot,
              const std::function<void(TFmStudyResults&)>& choose) {
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, CurrentBuildVariant());
    if (!window.OpenFolder(results)) return;
    choose(window);
    window.show();
    fex::shots::SaveShot(&window, folder, shot);
    window.hide();
}

template <typename View>
View* Page(TFmStudyResults& window, const QString& caption) {
    for (int i = 0; i < window.Pages()->count(); ++i) {
        if (window.Pages()->tabText(i) != caption) continue;
        window.Pages()->setCurrentIndex(i);
        return dynamic_cast<View*>(window.Pages()->widget(i));
    }
    return nullptr;
}

void RenderStudyResultShots(const QString& folder) {
    const QString examples = QDir(QStringLiteral("examples")).absolutePath();
    QTemporaryDir dir;
    const QString ensemble = QDir(dir.path()).filePath(QStringLiteral("ensemble"));
    if (RunCutDownExample(examples, QStringLiteral("ensemble_study.toml"),
                          QStringLiteral("stop = 1095\nsamples = 100"), ensemble)) {
        ShowPage(folder, ensemble, "study-results-ensemble.png", [](TFmStudyResults& window) {
            if (auto* view = Page<EnsembleBandView>(window, QStringLiteral("Ensemble"))) view->ShowVariable(QStringLiteral("Wr"));
        });
    }
    const QString mcmc = QDir(dir.path()).filePath(QStringLiteral("mcmc"));
    if (RunCutDownExample(examples, QStringLiteral("mcmc_study.toml"),
                          QStringLiteral("stop = 730\nmax-evaluations = 400"), mcmc)) {
        ShowPage(folder, mcmc, "study-results-posterior.png", [](TFmStudyResults& window) {
            if (auto* view = Page<PosteriorView>(window, QStringLiteral("Posterior"))) view->ShowParameter(QStringLiteral("Womega"));
        });
        ShowPage(folder, mcmc, "study-results-predictive.png", [](TFmStudyResults& window) {
            Page<EnsembleBandView>(window, QStringLiteral("Predictive Band"));
        });
    }
}

const fex::shots::Register studyResultShots("study results: ensemble bands, posterior, predictive band",
                                            RenderStudyResultShots);

}  // namespace

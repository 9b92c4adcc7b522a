/*
 * Runs shortened ensemble and MCMC studies and saves three pictures from their results. ShowPage
 * opens a results folder in a new window and lets a callback choose what is visible, and the
 * callbacks use Page to bring a tab to the front by its caption. Both pictures of the MCMC study
 * come from a single run.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <sstream>
#include <string>

#include "studyrun/study_runner.h"
#include "app/fexshots/cut_down_study.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/posterior_view.h"
#include "ui/study_results/study_results_window.h"

namespace {

using namespace fex;
using namespace fex::ui;

// The callback runs after the folder is opened, when the pages can be searched, and before the
// window is shown. As each call makes its own window, no choice carries over to the next picture.
void ShowPage(const QString& folder, const QString& results, const char* shot,
              const std::function<void(TFmStudyResults&)>& choose) {
    fex::shots::UnattendedDialogs dialogs;
    TFmStudyResults window(dialogs, BuildVariant::Full);
    if (!window.OpenFolder(results)) return;
    choose(window);
    window.show();
    fex::shots::SaveShot(&window, folder, shot);
    window.hide();
}

// Finding the page also makes it the current one, and callers rely on that. The result is null
// when no tab has the caption, and also when the tab's widget is not a View; in that second case
// the tab has been switched all the same.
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
    QTemporaryDir dir;
    const QString ensemble = QDir(dir.path()).filePath(QStringLiteral("ensemble"));
    // The replacement text holds two settings separated by a line break. The stop of 1095 is 3 *
    // 365, and the 730 used below is 2 * 365.
    if (fex::shots::RunCutDownExample(QStringLiteral("ensemble_study.toml"),
                          QStringLiteral("stop = 1095\nsamples = 100"), ensemble)) {
        ShowPage(folder, ensemble, "study-results-ensemble.png", [](TFmStudyResults& window) {
            if (auto* view = Page<EnsembleBandView>(window, QStringLiteral("Ensemble"))) view->ShowVariable(QStringLiteral("Wr"));
        });
    }
    const QString mcmc = QDir(dir.path()).filePath(QStringLiteral("mcmc"));
    if (fex::shots::RunCutDownExample(QStringLiteral("mcmc_study.toml"),
                          QStringLiteral("stop = 730\nmax-evaluations = 400"), mcmc)) {
        ShowPage(folder, mcmc, "study-results-posterior.png", [](TFmStudyResults& window) {
            if (auto* view = Page<PosteriorView>(window, QStringLiteral("Posterior"))) view->ShowParameter(QStringLiteral("Womega"));
        });
        // Reads the same results folder again in a new window, without another run.
        ShowPage(folder, mcmc, "study-results-predictive.png", [](TFmStudyResults& window) {
            // The returned view is not needed; the call is made to switch to the tab.
            Page<EnsembleBandView>(window, QStringLiteral("Predictive Band"));
        });
    }
}

const fex::shots::Register studyResultShots("study results: ensemble bands, posterior, predictive band",
                                            RenderStudyResultShots);

}  // namespace

/*
 * Maps each study method to the result pages it gets and, where it has them, to the parameter
 * values it can offer back to the model. PagesOf finds the entry for a method in the table kPages;
 * the entry's function then builds the pages from the results and passes each with its title to
 * the caller's AddPage. Calibration and posterior sampling also carry a function that picks the
 * values, and the question to ask before they are used.
 */
#include "ui/study_results/method_pages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/study_results/calibration_view.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/morris_view.h"
#include "ui/study_results/posterior_view.h"
#include "ui/study_results/sobol_view.h"

namespace fex::ui {

namespace {

using experiment::StudyResults;

// Pairs names and values by position and stops at the shorter list; empty when there is no best
// evaluation.
ParameterValues BestEvaluation(const StudyResults& r) {
    ParameterValues values;
    if (const experiment::TraceRow* best = r.BestEvaluation()) {
        for (std::size_t i = 0; i < r.parameters.size() && i < best->parameters.size(); ++i) {
            values.emplace_back(r.parameters[i], best->parameters[i]);
        }
    }
    return values;
}

// Parameters whose median is not finite are left out, so the result can be shorter than the
// posterior; each value therefore carries its parameter's name.
ParameterValues PosteriorMedians(const StudyResults& r) {
    ParameterValues values;
    for (const experiment::PosteriorRow& p : r.posterior) {
        if (std::isfinite(p.quantiles[2])) values.emplace_back(p.parameter, p.quantiles[2]);
    }
    return values;
}

// Empty when the chains converged. The text begins with a space so that it can follow another
// sentence.
QString ChainsNotConverged(const StudyResults& r) {
    if (r.PosteriorConverged()) return {};
    return QStringLiteral(" The chains have not converged (an R-hat above %1, a bulk ESS below %2, or fewer "
                          "generations than the convergence test needs): carry the study on with a larger "
                          "max-evaluations before trusting the posterior.")
        .arg(r.settings.method.maxRHat)
        .arg(r.settings.method.minEss);
}

// The first entry doubles as the fallback of PagesOf, so the order matters there. Entries that
// stop after the page function offer no values to put into the model.
const std::array kPages = {
    MethodPages{study::MethodKind::Ensemble, "an ensemble",
                [](const StudyResults& r, BuildVariant, const AddPage& add) {
                    if (!r.quantiles.empty()) add(new EnsembleBandView(r), QStringLiteral("Ensemble"));
                }},
    MethodPages{study::MethodKind::Morris, "a Morris screening",
                [](const StudyResults& r, BuildVariant, const AddPage& add) {
                    if (!r.morris.empty()) add(new MorrisView(r), QStringLiteral("Morris"));
                }},
    MethodPages{study::MethodKind::Sobol, "a Sobol analysis",
                [](const StudyResults& r, BuildVariant, const AddPage& add) {
                    if (!r.sobol.empty()) add(new SobolView(r), QStringLiteral("Sobol"));
                }},
    MethodPages{study::MethodKind::Calibrate, "a calibration",
                [](const StudyResults& r, BuildVariant variant, const AddPage& add) {
                    if (!r.trace.empty()) add(new CalibrationView(r, variant), QStringLiteral("Calibration"));
                },
                BestEvaluation, "Put the calibrated values into the model's parameters?\n"},
    MethodPages{study::MethodKind::Mcmc, "a posterior sampling",
                [](const StudyResults& r, BuildVariant, const AddPage& add) {
                    // Added without a check for rows, unlike the other pages, so a sampling study
                    // gets this page even with an empty posterior.
                    add(new PosteriorView(r), QStringLiteral("Posterior"));
                    if (!r.quantiles.empty()) add(new EnsembleBandView(r), QStringLiteral("Predictive Band"));
                },
                PosteriorMedians, "Put the posterior medians into the model's parameters?\n", ChainsNotConverged},
};

}  // namespace

// A kind that is not in the table gets the ensemble entry, so callers always have a valid
// reference, and it stays valid because the table is static.
const MethodPages& PagesOf(study::MethodKind kind) {
    const auto at = std::find_if(kPages.begin(), kPages.end(), [kind](const MethodPages& p) { return p.kind == kind; });
    return at != kPages.end() ? *at : kPages.front();
}

}  // namespace fex::ui

/*
 * Samples the parameters' posterior with study::RunDreamZs and writes the chains, the posterior
 * draws and the quantiles of the outputs. The sampler hands over points in batches; a member's
 * result is its log density followed, where the times agree, by its series, so the predictive band
 * needs no further model runs. The output times come from the members themselves, so the quantiles
 * have to wait until sampling is over. A run that ends at its budget writes the same files as a
 * converged one, and Notes tells the two apart.
 */
#include "studyrun/methods/study_method.h"

#include <cmath>
#include <sstream>

#include "studyrun/result_files.h"
#include "study/dream_zs.h"

namespace fex::experiment {

namespace {

// The digits are significant ones, and a number too large for them turns to exponent form: 12346
// with 4 digits gives 1.235e+04, so the rounded sample sizes are asked for with 10. NaN gives
// "none".
std::string Figure(double value, int digits) {
    if (std::isnan(value)) return "none";
    std::ostringstream text;
    text.precision(digits);
    text << value;
    return text.str();
}

// Why the chains ended and each parameter's diagnostics, for the study's messages.
std::vector<std::string> Notes(const study::DreamResult& result, const study::DreamSettings& d,
                               const std::vector<std::string>& parameters) {
    std::vector<std::string> notes;
    std::ostringstream rule;
    rule << "every R-hat at most " << d.maxRHat << " and every bulk ESS at least " << d.minEss;
    if (result.stop == study::DreamStop::Convergence) {
        notes.push_back("the chains converged after " + std::to_string(result.generations) + " generations (" +
                        rule.str() + ")");
    } else {
        // A budget stop can still have result.converged set, so the text depends on both: stop
        // says why sampling ended, converged whether the rule holds at that point.
        notes.push_back("the chains stopped at the budget: " + std::to_string(result.evaluations) +
                        " evaluations of max-evaluations " + std::to_string(d.maxEvaluations) + ", " +
                        std::to_string(result.generations) + " generations" +
                        (result.converged ? ", where they meet the rule (" + rule.str() + ")"
                                          : ", before the rule was met (" + rule.str() +
                                                "); --resume with a larger max-evaluations carries them on"));
    }
    for (std::size_t p = 0; p < parameters.size() && p < result.diagnostics.size(); ++p) {
        const study::ChainDiagnostics& x = result.diagnostics[p];
        // Rounding keeps a NaN as NaN, so an undefined ESS still reads "none".
        notes.push_back(parameters[p] + ": R-hat " + Figure(x.rHat, 4) + ", bulk ESS " + Figure(std::round(x.essBulk), 10) +
                        ", tail ESS " + Figure(std::round(x.essTail), 10) + " of " +
                        std::to_string(result.posteriorDraws) + " draws");
    }
    return notes;
}

class McmcMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Mcmc); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::Chains, ResultFile::Posterior, ResultFile::Quantiles};
        return files;
    }

    void Run(const MethodRun& run) const override {
        const study::StudySettings& s = run.settings;
        study::DreamSettings d;
        for (const auto& q : s.parameters) {
            d.lower.push_back(q.min);
            d.upper.push_back(q.max);
        }
        d.chains = s.method.chains;
        d.maxEvaluations = s.method.maxEvaluations;
        d.seed = s.method.seed;
        d.maxRHat = s.method.maxRHat;
        d.minEss = static_cast<double>(s.method.minEss);
        run.members.ExpectTotal(d.maxEvaluations);
        std::vector<double> times;
        // Each member's log density, then its series where its output times are those of
        // the first member, for the posterior predictive band.
        const study::BatchFunction density = [&](const study::PointSet& points) {
            auto outputs = run.members.Evaluate(points);
            return MemberResults(outputs, [&](MemberOutputs& o, std::size_t i) {
                // Set by the first member that did not fail, since MemberResults calls this just
                // for those; a failed first member leaves the choice to a later one.
                if (times.empty()) times = o.times;
                std::vector<double> values;
                values.reserve(1 + o.series.size());
                values.push_back(run.model.LogDensity(o.objective, points[i]));
                // The times are compared exactly. A series of 6 numbers makes 7 values with the
                // density in front; a member with other times hands over 1, its density, and stays
                // out of the band.
                if (o.times == times) values.insert(values.end(), o.series.begin(), o.series.end());
                return study::MemberResult{std::move(values), {}};
            });
        };
        const study::DreamResult result = study::RunDreamZs(density, d);
        WriteChains(run.folder, ParameterSymbols(s), result);
        WritePosterior(run.folder, ParameterSymbols(s), result);
        run.WriteOutputQuantiles(study::PosteriorOutputs(result), times);
        run.facts.posterior = PosteriorFacts{
            result.generations, result.converged, result.acceptanceRate, result.posteriorDraws,
            result.stop == study::DreamStop::Convergence ? PosteriorStop::Convergence : PosteriorStop::Budget};
        run.notes = Notes(result, d, ParameterSymbols(s));
    }
};

}  // namespace

const StudyMethod& McmcStudyMethod() {
    static const McmcMethod method;
    return method;
}

}  // namespace fex::experiment

#include "studyrun/methods/study_method.h"

#include "studyrun/result_files.h"
#include "study/dream_zs.h"

namespace fex::experiment {

namespace {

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
        run.members.ExpectTotal(d.maxEvaluations);
        std::vector<double> times;
        // Each member's log density, then its series where its output times are those of
        // the first member, for the posterior predictive band.
        const study::BatchFunction density = [&](const study::PointSet& points) {
            auto outputs = run.members.Evaluate(points);
            return MemberResults(outputs, [&](MemberOutputs& o, std::size_t i) {
                if (times.empty()) times = o.times;
                std::vector<double> values;
                values.reserve(1 + o.series.size());
                values.push_back(run.model.LogDensity(o.objective, points[i]));
                if (o.times == times) values.insert(values.end(), o.series.begin(), o.series.end());
                return study::MemberResult{std::move(values), {}};
            });
        };
        const study::DreamResult result = study::RunDreamZs(density, d);
        WriteChains(run.folder, ParameterSymbols(s), result);
        WritePosterior(run.folder, ParameterSymbols(s), result);
        run.WriteOutputQuantiles(study::PosteriorOutputs(result), times);
        run.facts.posterior =
            PosteriorFacts{result.generations, result.converged, result.acceptanceRate, result.posteriorDraws};
    }
};

}  // namespace

const StudyMethod& McmcStudyMethod() {
    static const McmcMethod method;
    return method;
}

}  // namespace fex::experiment

#include "studyrun/methods/study_method.h"

#include <algorithm>

#include "study/sample_designs.h"

namespace fex::experiment {

namespace {

class EnsembleMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Ensemble); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::Quantiles};
        return files;
    }

    void Run(const MethodRun& run) const override {
        const study::MethodSettings& m = run.settings.method;
        const auto points = run.Values(study::UnitDesign(m.design, m.samples, run.settings.parameters.size(), m.seed));
        run.members.ExpectTotal(points.size());
        auto outputs = run.members.Evaluate(points);
        std::vector<double> times;
        const auto members = MemberResults(outputs, [&](MemberOutputs& o, std::size_t) {
            if (times.empty()) times = o.times;
            // A member whose output times differ cannot enter the quantiles at those times.
            if (o.times != times) return study::MemberResult::Failure("other output times");
            return study::MemberResult{std::move(o.series), {}};
        });
        if (std::none_of(members.begin(), members.end(), [](const study::MemberResult& r) { return !r.Failed(); })) {
            throw NoStatistics("no quantiles: not one member ran to the end");
        }
        run.WriteOutputQuantiles(members, times);
    }
};

}  // namespace

const StudyMethod& EnsembleStudyMethod() {
    static const EnsembleMethod method;
    return method;
}

}  // namespace fex::experiment

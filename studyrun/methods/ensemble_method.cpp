#include "studyrun/methods/study_method.h"

#include <algorithm>

#include "studyrun/result_files.h"
#include "studyrun/series_quantiles.h"
#include "study/sample_designs.h"

namespace fex::experiment {

namespace {

// Members asked for at a time: what a batch keeps in memory is bounded by it, and it is
// large enough that waiting for a batch's last member costs little of the threads' time.
constexpr std::size_t kBatch = 4096;

class EnsembleMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Ensemble); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::Quantiles};
        return files;
    }

    // The members' outputs over time are read back from member_series.bin for the
    // quantiles, so the study's memory does not grow with its members.
    void Run(const MethodRun& run) const override {
        const study::MethodSettings& m = run.settings.method;
        const study::PointSet unit = study::UnitDesign(m.design, m.samples, run.settings.parameters.size(), m.seed);
        run.members.ExpectTotal(unit.size());
        std::vector<std::size_t> completed;
        for (std::size_t start = 0; start < unit.size(); start += kBatch) {
            const std::size_t first = run.members.Members();
            const auto end = unit.begin() + static_cast<std::ptrdiff_t>(std::min(unit.size(), start + kBatch));
            const auto outputs = run.members.Evaluate(
                run.Values(study::PointSet(unit.begin() + static_cast<std::ptrdiff_t>(start), end)),
                MemberSource::SeriesKept::OnFile);
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                if (!outputs[i].Failed()) completed.push_back(first + i);
            }
        }
        if (completed.empty()) throw NoStatistics("no quantiles: not one member ran to the end");
        const auto variables = run.OutputVariables();
        if (variables.empty()) return;
        const SeriesSummaries s = SummariseMemberSeries(run.members.SeriesFile(), completed, variables.size(), run.seriesBlockBytes);
        WriteQuantiles(run.folder, variables, s.times, s.summaries);
    }
};

}  // namespace

const StudyMethod& EnsembleStudyMethod() {
    static const EnsembleMethod method;
    return method;
}

}  // namespace fex::experiment

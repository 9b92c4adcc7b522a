/*
 * Runs a Morris design and writes the sensitivity indices formed from it. The design is made on
 * the unit cube, turned into parameter values and evaluated as one batch; the design, the member
 * results and the values then go into the analysis together, so all three must keep the same
 * order.
 */
#include "studyrun/methods/study_method.h"

#include <algorithm>

#include "studyrun/result_files.h"
#include "study/morris_method.h"

namespace fex::experiment {

namespace {

class MorrisMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Morris); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::MorrisSensitivity};
        return files;
    }

    void Run(const MethodRun& run) const override {
        const study::MethodSettings& m = run.settings.method;
        const auto design = study::MakeMorrisDesign(run.settings.parameters.size(), m.trajectories, m.levels, m.seed);
        run.members.ExpectTotal(design.unitPoints.size());
        const study::PointSet values = run.Values(design.unitPoints);
        auto outputs = run.members.Evaluate(values);
        // Moves the metrics out of outputs, so they must not be read from there afterwards.
        const auto members = MemberResults(
            outputs, [](MemberOutputs& o, std::size_t) { return study::MemberResult{std::move(o.metrics), {}}; });
        const auto indices = study::AnalyseMorris(design, members, values);
        // A single index with an effect is enough to write the file, so failed members stop the
        // study here only when they leave no effect at all.
        const bool anyEffect = std::any_of(indices.begin(), indices.end(), [](const auto& outputs) {
            return std::any_of(outputs.begin(), outputs.end(), [](const study::MorrisIndex& i) { return i.effects > 0; });
        });
        if (!anyEffect) throw NoStatistics("no Morris indices: no step of any trajectory has both its members run");
        WriteMorris(run.folder, ParameterSymbols(run.settings), run.OutputVariables(), indices);
    }
};

}  // namespace

const StudyMethod& MorrisStudyMethod() {
    static const MorrisMethod method;
    return method;
}

}  // namespace fex::experiment

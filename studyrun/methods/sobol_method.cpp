/*
 * Runs a Saltelli design as one batch and writes the Sobol indices formed from it. The same seed
 * drives the design and the bootstrap, so a repeated study draws both alike. Too few complete base
 * rows end the method before any file is written.
 */
#include "studyrun/methods/study_method.h"

#include "studyrun/result_files.h"
#include "study/sobol_indices.h"

namespace fex::experiment {

namespace {

class SobolMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Sobol); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::SobolSensitivity};
        return files;
    }

    void Run(const MethodRun& run) const override {
        const study::MethodSettings& m = run.settings.method;
        const auto design = study::MakeSaltelliDesign(run.settings.parameters.size(), m.samples, m.seed);
        run.members.ExpectTotal(design.unitPoints.size());
        auto outputs = run.members.Evaluate(run.Values(design.unitPoints));
        const auto members = MemberResults(
            outputs, [](MemberOutputs& o, std::size_t) { return study::MemberResult{std::move(o.metrics), {}}; });
        study::BootstrapSettings bootstrap;
        bootstrap.seed = m.seed;
        const auto analysis = study::AnalyseSobol(design, members, bootstrap);
        // Recorded before the check below, so the facts hold the count even when the method
        // throws.
        run.facts.sobolBaseRowsUsed = analysis.blocksUsed;
        // With 3 parameters a base row has 3 + 2 = 5 members, and one failed member takes the row
        // out of the count.
        if (analysis.blocksUsed < 2) {
            throw NoStatistics("no Sobol indices: " + std::to_string(analysis.blocksUsed) +
                               " base rows have all their " + std::to_string(design.parameters + 2) +
                               " members run, and the indices need at least 2");
        }
        WriteSobol(run.folder, ParameterSymbols(run.settings), run.OutputVariables(), analysis);
    }
};

}  // namespace

const StudyMethod& SobolStudyMethod() {
    static const SobolMethod method;
    return method;
}

}  // namespace fex::experiment

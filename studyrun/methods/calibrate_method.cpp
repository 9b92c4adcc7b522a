/*
 * Fits the parameters by a search that asks for one member at a time. Run copies the bounds,
 * starts and budget into the search's settings, lets study::Calibrate call back into the member
 * source, then writes the trace, the calibrated parameter file and the facts. The trace is written
 * before the check for a result, so a search that found none still leaves its trace behind.
 */
#include "studyrun/methods/study_method.h"

#include <algorithm>
#include <memory>

#include "studyrun/result_files.h"
#include "studyrun/result_write.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "study/calibration.h"

namespace fex::experiment {

namespace {

class CalibrateMethod final : public StudyMethod {
public:
    const study::MethodNeeds& Needs() const override { return study::NeedsOf(study::MethodKind::Calibrate); }

    std::span<const ResultFile> ResultFiles() const override {
        static constexpr ResultFile files[] = {ResultFile::Trace, ResultFile::CalibratedParameters};
        return files;
    }

    void Run(const MethodRun& run) const override {
        const study::StudySettings& s = run.settings;
        const StudyModel& model = run.model;
        study::CalibrationSettings c;
        c.algorithm = s.method.algorithm;
        for (const auto& q : s.parameters) {
            c.lower.push_back(q.min);
            c.upper.push_back(q.max);
        }
        c.logScale = study::LogScaledParameters(s);
        // The search starts from the parameter file's values, brought into the bounds.
        c.start = model.BaseValues();
        // A base value of 5 with bounds 0.1 and 2 starts at 2. Start values and bounds pair up by
        // index, so BaseValues has to follow the order of settings.parameters.
        for (std::size_t i = 0; i < c.start.size(); ++i) c.start[i] = std::clamp(c.start[i], c.lower[i], c.upper[i]);
        c.starts = s.method.starts;
        c.maxEvaluations = s.method.maxEvaluations;
        c.seed = s.method.seed;
        run.members.ExpectTotal(c.maxEvaluations);

        // The objectives as the members gave them, before Minimised, with an entry for failed
        // members too.
        std::vector<double> objectives;
        // Appends to objectives without a lock, so the search must not call it from several
        // threads at once.
        const study::MemberFunction objective = [&](const std::vector<double>& x) {
            auto outputs = run.members.Evaluate({x});
            objectives.push_back(outputs.front().objective);
            return MemberResults(outputs, [&](MemberOutputs& o, std::size_t) {
                       return study::MemberResult{{model.Minimised(o.objective)}, {}};
                   }).front();
        };
        const study::CalibrationResult result = study::Calibrate(objective, c);
        WriteTrace(run.folder, ParameterSymbols(s), result, objectives);
        CalibrationFacts& facts = run.facts.calibration.emplace();
        facts.failedEvaluations = static_cast<std::size_t>(std::count_if(
            result.trace.begin(), result.trace.end(), [](const study::CalibrationTraceEntry& e) { return !e.error.empty(); }));
        if (result.best.empty()) {
            throw NoStatistics("no calibration: not one of the " + std::to_string(result.trace.size()) +
                               " evaluations gave a finite objective (trace.csv says why for each)");
        }
        // This second pass through Minimised undoes the one in the objective function, which holds
        // only while that mapping is its own inverse, as a change of sign is.
        const double best = model.Minimised(result.bestObjective);
        WriteCalibratedParameters(run, result.best, best);
        facts.calibrated = true;
        facts.bestObjective = best;
        // Counted from 1 in the facts: start 0 of the search is reported as 1.
        facts.bestStart = result.bestStart + 1;
        for (const auto& st : result.starts) {
            facts.starts.push_back({st.evaluations, model.Minimised(st.bestObjective), st.outcome});
        }
    }

private:
    // calibrated.par: the parameter file with the best values found, and the objective as
    // its residual.
    static void WriteCalibratedParameters(const MethodRun& run, const std::vector<double>& values, double objective) {
        auto m = std::make_unique<ModelData>(run.model.Base());
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The values come in the order of the study's parameters, which need not be the
            // model's, so each is placed by its symbol.
            m->ParamVars[FindSymbolIndex(*m, skParam, run.settings.parameters[i].symbol)].Value = values[i];
        }
        const std::filesystem::path file = run.folder / "calibrated.par";
        WritingFile(file, [&] {
            WriteParamFile(m->ModelDef, file.string(), m->ModelDef.NumParams, m->ParamVars, objective, m->StateVars,
                           m->ModelDef.NumStates);
        });
    }
};

}  // namespace

const StudyMethod& CalibrateStudyMethod() {
    static const CalibrateMethod method;
    return method;
}

}  // namespace fex::experiment

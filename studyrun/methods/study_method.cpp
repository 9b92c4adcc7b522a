/*
 * Holds what the study methods share: the names of their result files, and the steps from a
 * study's settings to parameter values, output names and quantiles. The parameter symbols and
 * values both follow the order of settings.parameters, which keeps names and columns in step.
 */
#include "studyrun/methods/study_method.h"

#include <algorithm>

#include "studyrun/result_files.h"
#include "study/ensemble_statistics.h"
#include "study/parameter_distribution.h"

namespace fex::experiment {

// Both sensitivity kinds give the same name, so two methods writing them to one folder would use
// the same file.
std::string_view ResultFileName(ResultFile file) {
    switch (file) {
        case ResultFile::Quantiles: return "quantiles.csv";
        case ResultFile::MorrisSensitivity:
        case ResultFile::SobolSensitivity: return "sensitivity.csv";
        case ResultFile::Trace: return "trace.csv";
        case ResultFile::CalibratedParameters: return "calibrated.par";
        case ResultFile::Chains: return "chains.csv";
        case ResultFile::Posterior: return "posterior.csv";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::vector<std::string> ParameterSymbols(const study::StudySettings& settings) {
    std::vector<std::string> symbols;
    for (const auto& p : settings.parameters) symbols.push_back(p.symbol);
    return symbols;
}

std::vector<std::string> MethodRun::OutputVariables() const {
    return settings.outputs ? settings.outputs->variables : std::vector<std::string>{};
}

study::PointSet MethodRun::Values(const study::PointSet& unit) const {
    return study::ValuesAtProbabilities(settings.parameters, unit);
}

void MethodRun::WriteOutputQuantiles(const std::vector<study::MemberResult>& members,
                                     const std::vector<double>& times) const {
    const auto variables = OutputVariables();
    if (variables.empty()) return;
    WriteQuantiles(folder, variables, times, study::SummariseEnsemble(members, variables.size(), times.size()));
}

// Looks through the method's own ResultFiles, so a file missing from that list counts as not
// written even if Run writes it.
bool StudyMethod::Writes(ResultFile file) const {
    const auto files = ResultFiles();
    return std::find(files.begin(), files.end(), file) != files.end();
}

}  // namespace fex::experiment

/*
 * Gives the short lowercase words for two of a study's enum settings and flags the parameters with
 * a log-uniform distribution.
 */
#include "study/study_settings.h"

namespace fex::study {

std::string_view OutputMetricName(OutputMetric m) {
    switch (m) {
        case OutputMetric::Mean: return "mean";
        case OutputMetric::Final: return "final";
        case OutputMetric::Sum: return "sum";
        case OutputMetric::Max: return "max";
    }
    // Reached by a value outside the enumerators; such a value gets the word for Mean.
    return "mean";
}

std::string_view DesignKindName(DesignKind d) {
    switch (d) {
        case DesignKind::LatinHypercube: return "lhs";
        case DesignKind::Sobol: return "sobol";
        case DesignKind::Random: return "random";
        case DesignKind::SobolUnscrambled: return "sobol-unscrambled";
    }
    return "lhs";
}

std::vector<bool> LogScaledParameters(const StudySettings& settings) {
    std::vector<bool> log;
    // One flag per parameter in the order of `settings.parameters`, so flag i belongs to parameter
    // i.
    for (const auto& p : settings.parameters) log.push_back(p.distribution == Distribution::LogUniform);
    return log;
}

}  // namespace fex::study

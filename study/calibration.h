#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "study/member_function.h"

namespace fex::study {

enum class CalibrationAlgorithm { NelderMead, Bobyqa, Crs2, Isres };

struct CalibrationSettings {
    CalibrationAlgorithm algorithm = CalibrationAlgorithm::Bobyqa;
    std::vector<double> lower;
    std::vector<double> upper;
    // Parameters searched on the logarithm of their value (bounds then must be above 0):
    // for values spanning decades, where a step should be a factor rather than an amount.
    std::vector<bool> logScale;
    // The first start; empty for the middle of the (scaled) box. Further starts come from
    // a Latin hypercube drawn with the seed.
    std::vector<double> start;
    std::size_t starts = 1;
    // Over all starts together; each start gets an equal share of what is left.
    std::size_t maxEvaluations = 1000;
    std::uint64_t seed = 1;
    // Convergence in the scaled coordinates, where every parameter runs over 0..1.
    double xTolerance = 1e-8;
    double fTolerance = 1e-12;
};

struct CalibrationTraceEntry {
    std::size_t start = 0;
    std::vector<double> parameters;
    double objective = 0.0;  // as the optimiser saw it: +inf for a failed evaluation
    std::string error;
};

struct CalibrationStart {
    std::vector<double> initial;
    std::vector<double> best;
    double bestObjective = 0.0;
    std::size_t evaluations = 0;
    std::string outcome;  // the optimiser's reason for stopping
};

struct CalibrationResult {
    std::vector<double> best;
    double bestObjective = 0.0;
    std::size_t bestStart = 0;
    std::vector<CalibrationStart> starts;
    std::vector<CalibrationTraceEntry> trace;
};

std::string_view CalibrationAlgorithmName(CalibrationAlgorithm a);

// Bounded minimisation of values[0] of `objective`. A failed evaluation, or one whose
// objective is not finite, counts as +inf, so the search turns away from it, and is never
// the best: when every evaluation failed, `best` is empty. With the same settings and the same
// answers the same points are asked for, in the same order: the global methods draw
// their random numbers from the seed.
CalibrationResult Calibrate(const MemberFunction& objective, const CalibrationSettings& settings);

}  // namespace fex::study

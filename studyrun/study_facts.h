#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fex::experiment {

// What a run of a study found out beyond its result files, kept in study.json.

struct CalibrationStartFacts {
    std::size_t evaluations = 0;
    double bestObjective = 0;  // as the study file names the objective
    std::string outcome;

    bool operator==(const CalibrationStartFacts&) const = default;
};

struct CalibrationFacts {
    bool calibrated = false;  // false: no evaluation gave a finite objective, and the rest is empty
    double bestObjective = 0;
    std::size_t bestStart = 0;  // counted from 1
    std::vector<CalibrationStartFacts> starts;
    std::size_t failedEvaluations = 0;  // failed members and non-finite objectives

    bool operator==(const CalibrationFacts&) const = default;
};

struct PosteriorFacts {
    std::size_t generations = 0;
    bool converged = false;
    double acceptanceRate = 0;
    std::size_t posteriorDraws = 0;

    bool operator==(const PosteriorFacts&) const = default;
};

// How far a study got: running until it ends, finished with its statistics, ended
// without them (no member, or no evaluation, gave what they need), or stopped on the way
// with the members that ended kept on record (cancelled from a window, interrupted by a
// signal).
enum class StudyState { Running, Finished, NoStatistics, Cancelled, Interrupted };

struct StudyFacts {
    StudyState state = StudyState::Running;
    std::size_t members = 0;
    std::size_t failed = 0;
    std::size_t fromRecord = 0;
    std::optional<std::size_t> sobolBaseRowsUsed;
    std::optional<CalibrationFacts> calibration;
    std::optional<PosteriorFacts> posterior;

    bool operator==(const StudyFacts&) const = default;
};

}  // namespace fex::experiment

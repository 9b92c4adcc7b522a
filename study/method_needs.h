#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

#include "study/study_settings.h"

namespace fex::study {

// How a method uses one of a study file's optional tables.
enum class TableUse { Unused, Optional, Required };

// What a method asks of a study file, as plain data: the study file reader enforces it
// and the windows show what it reads. [objective] stands for [observations] too, as an
// objective compares the outputs with the observations.
struct MethodNeeds {
    MethodKind kind;
    std::string_view name;
    TableUse outputs;
    TableUse objective;
    // The [method] keys the method reads, by their names in the file.
    std::span<const std::string_view> keys;
    std::size_t leastSamples = 1;
    // At least this many evaluations per chain; 0 for a method without chains.
    std::size_t leastEvaluationsPerChain = 0;
    // The objective is turned into a likelihood, which only some objectives give.
    bool likelihood = false;
    // Members keep their outputs over time as well as their metrics.
    bool keepsSeries = false;
    // The members asked for depend on neither max-evaluations nor the stopping rule, which
    // decide only where the method ends: a study carried on with a larger budget or a
    // stricter rule goes on from where its record ends.
    bool extendsOnResume = false;

    bool Reads(std::string_view key) const;
};

// Every method, in the order the file format lists them.
std::span<const MethodNeeds> AllMethodNeeds();
const MethodNeeds& NeedsOf(MethodKind kind);

// Whether `now` is the study `recorded` asked to go further: a method that extends on
// resume, max-evaluations and min-ess no smaller and max-r-hat no larger, and everything
// else the same (as the study file's text tells, `file` being where it is kept).
bool GoesFurther(const StudySettings& recorded, const StudySettings& now, const std::filesystem::path& file);

}  // namespace fex::study

#pragma once

#include <span>

#include "studyrun/methods/study_method.h"
#include "study/study_settings.h"

namespace fex::experiment {

// Every study method, in the order of study::AllMethodNeeds().
std::span<const StudyMethod* const> StudyMethods();

const StudyMethod& MethodFor(study::MethodKind kind);

}  // namespace fex::experiment

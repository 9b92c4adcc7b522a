#include "studyrun/methods/method_table.h"

#include <algorithm>
#include <array>

namespace fex::experiment {

// Each defined in the method's own file. A new method also gives its kind and needs in
// study/ (study_settings.h, method_needs.cpp) and its pages in ui/study_results/method_pages.cpp.
const StudyMethod& EnsembleStudyMethod();
const StudyMethod& MorrisStudyMethod();
const StudyMethod& SobolStudyMethod();
const StudyMethod& CalibrateStudyMethod();
const StudyMethod& McmcStudyMethod();

std::span<const StudyMethod* const> StudyMethods() {
    static const std::array methods = {
        &EnsembleStudyMethod(), &MorrisStudyMethod(), &SobolStudyMethod(), &CalibrateStudyMethod(), &McmcStudyMethod(),
    };
    return methods;
}

const StudyMethod& MethodFor(study::MethodKind kind) {
    const auto methods = StudyMethods();
    const auto at = std::find_if(methods.begin(), methods.end(),
                                 [kind](const StudyMethod* m) { return m->Needs().kind == kind; });
    return at != methods.end() ? **at : *methods.front();
}

}  // namespace fex::experiment

#pragma once

#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "equations/process_equations.h"
#include "studyrun/result_reader.h"
#include "study/study_settings.h"

namespace fex::ui {

class ResultView;

// The parameter values a study found, by symbol, for "Apply to Parameters".
using ParameterValues = std::vector<std::pair<std::string, double>>;

using AddPage = std::function<void(ResultView* view, const QString& caption)>;

// What the study results window shows of a study by one method.
struct MethodPages {
    study::MethodKind kind;
    // The study in the summary's "Results of …".
    const char* caption;
    void (*addPages)(const experiment::StudyResults& results, BuildVariant variant, const AddPage& add);
    // The values "Apply to Parameters" offers and its question; a method without them offers none.
    ParameterValues (*valuesToApply)(const experiment::StudyResults& results) = nullptr;
    const char* applyQuestion = nullptr;
    // Said after the summary when the results need care; empty when they do not.
    QString (*caution)(const experiment::StudyResults& results) = nullptr;
};

const MethodPages& PagesOf(study::MethodKind kind);

}  // namespace fex::ui

#pragma once

#include <QString>

#include "studyrun/results_folder.h"

namespace fex::ui {

// A number in a page's exported CSV as the results files write it: the shortest text that
// gives back the double, and an empty field where there is no number.
inline QString CsvNumber(double x) { return QString::fromStdString(experiment::NumberText(x)); }

}  // namespace fex::ui

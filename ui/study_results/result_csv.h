#pragma once

#include <QString>
#include <cmath>

namespace fex::ui {

// A number in a page's exported CSV: enough digits to give back the double, and an empty
// field where there is no number.
inline QString CsvNumber(double x) { return std::isfinite(x) ? QString::number(x, 'g', 17) : QString(); }

}  // namespace fex::ui

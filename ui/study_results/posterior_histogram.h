#pragma once

#include <cstddef>
#include <vector>

namespace fex::ui {

struct HistogramBin {
    double lower = 0;
    double upper = 0;
    std::size_t count = 0;
};

// Equal bins from the smallest draw to the largest, as many as the Freedman-Diaconis
// width gives (Sturges' rule when the quartiles coincide), kept to 10..60 so a chart
// never shows a few blocks or a comb. A draw on a bin's upper edge counts in the next
// bin, the largest in the last. NaN draws are left out; no draws, no bins.
std::vector<HistogramBin> PosteriorHistogram(std::vector<double> draws);

}  // namespace fex::ui

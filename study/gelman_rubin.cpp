/*
 * Compares the spread of the chain means with the spread inside the chains; a result near 1 means
 * the chains agree.
 */
#include "study/gelman_rubin.h"

#include <cmath>
#include <limits>

namespace fex::study {

double GelmanRubin(const std::vector<std::vector<double>>& chains) {
    const std::size_t m = chains.size();
    if (m < 2) return std::numeric_limits<double>::infinity();
    // The first chain sets n for the others, so they must be as long.
    const std::size_t n = chains[0].size();
    if (n < 2) return std::numeric_limits<double>::infinity();
    std::vector<double> means(m);
    double within = 0.0;
    for (std::size_t j = 0; j < m; ++j) {
        double sum = 0.0;
        for (double x : chains[j]) sum += x;
        means[j] = sum / static_cast<double>(n);
        double squares = 0.0;
        for (double x : chains[j]) squares += (x - means[j]) * (x - means[j]);
        within += squares / static_cast<double>(n - 1);
    }
    within /= static_cast<double>(m);
    double grand = 0.0;
    for (double mu : means) grand += mu;
    grand /= static_cast<double>(m);
    double between = 0.0;  // B / n
    for (double mu : means) between += (mu - grand) * (mu - grand);
    between /= static_cast<double>(m - 1);
    if (!(within > 0.0)) return std::numeric_limits<double>::infinity();
    const double dn = static_cast<double>(n);
    const double dm = static_cast<double>(m);
    // Chains {1, 3} and {2, 4} have W = 2 and B / n = 0.5, giving sqrt(0.5 + 1.5 * 0.5 / 2) =
    // 0.94.
    return std::sqrt((dn - 1.0) / dn + (dm + 1.0) / dm * between / within);
}

}  // namespace fex::study

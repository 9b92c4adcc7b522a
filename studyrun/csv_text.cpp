/*
 * Loads a file's bytes unchanged, splits a CSV line into its fields and turns one field into a
 * double. The functions share no state.
 */
#include "studyrun/csv_text.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "model/exceptions.h"

namespace fex::experiment {

std::string ReadWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Exception("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SplitCsv(std::string_view line) {
    // Starting with one empty field makes an empty line give one field; each comma outside quotes
    // opens another, so `a,,b` gives three and `a,` gives two.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // A doubled quote inside quotes stands for one quote: `"a""b"` gives `a"b`. The second
            // one is skipped, or it would close the field.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

double ParseCsvNumber(const std::string& text, const std::filesystem::path& file, std::size_t line) {
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end is compared too, since from_chars stops quietly at the first character it cannot
    // use: `1.5x` would otherwise pass as 1.5.
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw Exception(file.string() + " line " + std::to_string(line) + ": \"" + text + "\" is not a number");
    }
    return v;
}

}  // namespace fex::experiment

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fex::experiment {

// The whole of a file; raises Exception when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

// The fields of one CSV line (without its line end); quoted fields may hold commas and
// doubled quotes.
std::vector<std::string> SplitCsv(std::string_view line);

// A number field of a results file; empty is NaN. Raises Exception naming the file and
// the line for anything else that is not a whole number.
double ParseCsvNumber(const std::string& text, const std::filesystem::path& file, std::size_t line);

}  // namespace fex::experiment

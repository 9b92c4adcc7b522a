#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fex {

// A field as RFC 4180 writes it: in double quotes with its quotes doubled when it holds a
// comma, a quote or a line end, as it is otherwise (so that plain names and numbers read
// the same in every program).
std::string CsvField(std::string_view text);

// As CsvField, with each line end turned into a space first: for the files read line by
// line (members.csv, trace.csv), whose messages may span lines.
std::string CsvLineField(std::string_view text);

// Blanks (spaces and tabs) around a field are part of it in the files the program writes;
// in files people make they are not.
enum class CsvBlanks { Kept, Trimmed };

// The fields of one CSV line (without its line end) into `fields`: a field that starts
// with a double quote ends at the next lone one and may hold commas and doubled quotes.
// Returns the 0-based field whose quoting is broken (not closed, or text after its closing
// quote), if one is.
std::optional<std::size_t> SplitCsvLine(std::string_view line, std::vector<std::string>& fields,
                                        CsvBlanks blanks = CsvBlanks::Kept);

// The fields of line `line` (1-based) of a results file; raises Exception naming the file
// and the line where the quoting is broken.
std::vector<std::string> CsvFields(std::string_view text, const std::filesystem::path& file, std::size_t line);

// The whole of a regular file; raises Exception when it cannot be read, and for a pipe
// or a device, which would block or never end.
std::string ReadWholeFile(const std::filesystem::path& file);

// A number field of a results file; empty is NaN. Raises Exception naming the file and
// the line for anything else that is not a whole number.
double ParseCsvNumber(const std::string& text, const std::filesystem::path& file, std::size_t line);

}  // namespace fex

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fileio/text_reader.h"

namespace fex::site {

// The lines of a comma-separated data file, numbered from 1, without their line ends.
// Fields are split in place (no copies), with the blanks around them removed; the tower
// and weather files quote nothing.
class CsvLines {
public:
    explicit CsvLines(const std::string& fileName);

    // The line stays valid until the next call.
    bool Next();
    std::string_view Line() const { return line_; }
    long Number() const { return number_; }
    const std::string& FileName() const { return fileName_; }

    // Splits the current line into `fields`.
    void Split(std::vector<std::string_view>& fields) const;

    // "FILE, line N: what".
    [[noreturn]] void Fail(const std::string& what) const;

private:
    bool Fill();

    std::string fileName_;
    TextReader reader_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // the unread part of the buffer
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::string_view line_;
    long number_ = 0;
};

std::string_view Trimmed(std::string_view text);
void SplitFields(std::string_view line, std::vector<std::string_view>& fields);
// The first `count` fields into `fields` (fewer when the line has fewer); returns how many
// fields the whole line has.
std::size_t SplitLeadingFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t count);

// The number of a field: false for anything ParseNumber does not read.
bool FieldNumber(std::string_view field, double& value);

}  // namespace fex::site

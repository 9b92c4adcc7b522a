#include "sitedata/csv_lines.h"

#include "fileio/io_errors.h"
#include "model/exceptions.h"
#include "fileio/number_parse.h"
#include "sitedata/site_data.h"

namespace fex::site {

namespace {
// Far longer than a tower file's header of a few hundred variables.
constexpr std::size_t MaxLineLength = 1 << 20;
}  // namespace

CsvLines::CsvLines(const std::string& fileName) try : fileName_(fileName), reader_(fileName) {
} catch (const EInOutError& error) {
    throw ESiteDataError(fileName + ": " + error.what());
}

bool CsvLines::Next() {
    if (reader_.AtEnd()) return false;
    reader_.ReadLine(line_, MaxLineLength + 1);
    ++number_;
    if (line_.size() > MaxLineLength) Fail("the line is longer than 1 MiB; expected lines of comma-separated values");
    if (number_ == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.erase(0, 3);
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    return true;
}

void CsvLines::Split(std::vector<std::string_view>& fields) const { SplitFields(line_, fields); }

void CsvLines::Fail(const std::string& what) const {
    throw ESiteDataError(fileName_ + ", line " + std::to_string(number_) + ": " + what);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '"')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '"' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

void SplitFields(std::string_view line, std::vector<std::string_view>& fields) {
    fields.clear();
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(',', from);
        if (comma == std::string_view::npos) {
            fields.push_back(Trimmed(line.substr(from)));
            return;
        }
        fields.push_back(Trimmed(line.substr(from, comma - from)));
        from = comma + 1;
    }
}

bool FieldNumber(std::string_view field, double& value) { return ParseNumber(field, value); }

}  // namespace fex::site

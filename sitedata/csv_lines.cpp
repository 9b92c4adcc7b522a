/*
 * Reads a text file block by block into one growing buffer and hands out its lines as views into
 * that buffer. Next searches the unread range from begin_ to end_ for a line feed and calls Fill
 * for more bytes until one turns up or the file ends. Fill may move or reallocate the buffer, so
 * lines and the fields split from them must be used or copied before the next call of Next.
 */
#include "sitedata/csv_lines.h"

#include <algorithm>
#include <cstring>

#include "fileio/io_errors.h"
#include "model/exceptions.h"
#include "fileio/number_parse.h"
#include "sitedata/site_data.h"

namespace fex::site {

namespace {
// Far longer than a tower file's header of a few hundred variables.
constexpr std::size_t MaxLineLength = 1 << 20;
}  // namespace

// Only a function try block catches what a member's constructor throws; the handler uses the
// parameter because the members are gone by then.
CsvLines::CsvLines(const std::string& fileName) try : fileName_(fileName), reader_(fileName) {
} catch (const EInOutError& error) {
    throw ESiteDataError(fileName + ": " + error.what());
}

// Reads on until the unread part holds a line end or the file has ended.
bool CsvLines::Fill() {
    if (atEnd_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (end_ == buffer_.size()) {
        if (buffer_.size() > MaxLineLength) {
            // number_ counts finished lines, so it is raised here to name the line still being
            // read.
            ++number_;
            Fail("the line is longer than 1 MiB; expected lines of comma-separated values");
        }
        buffer_.resize(buffer_.size() * 2);
    }
    // One block for each call; Next calls again while no line feed has come.
    const std::size_t got = reader_.ReadBlock(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) atEnd_ = true;
    end_ += got;
    return got > 0;
}

bool CsvLines::Next() {
    if (buffer_.empty()) buffer_.resize(1 << 16);
    std::size_t searched = begin_;
    while (true) {
        const void* found = std::memchr(buffer_.data() + searched, '\n', end_ - searched);
        if (found != nullptr) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
            line_ = std::string_view(buffer_.data() + begin_, at - begin_);
            begin_ = at + 1;
            break;
        }
        // Measured before Fill, which moves begin_; afterwards the search resumes behind these
        // bytes instead of scanning them again.
        const std::size_t unread = end_ - begin_;
        if (!Fill()) {
            // Bytes left without a line feed still make a last line; with none left, number_ stays
            // at the last line.
            if (unread == 0) return false;
            line_ = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            break;
        }
        searched = begin_ + unread;
    }
    ++number_;
    // The buffer can grow to 2 MiB, so a line above the limit can still be found whole.
    if (line_.size() > MaxLineLength) Fail("the line is longer than 1 MiB; expected lines of comma-separated values");
    if (number_ == 1 && line_.starts_with("\xEF\xBB\xBF")) line_.remove_prefix(3);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    return true;
}

void CsvLines::Split(std::vector<std::string_view>& fields) const { SplitFields(line_, fields); }

void CsvLines::Fail(const std::string& what) const {
    throw ESiteDataError(fileName_ + ", line " + std::to_string(number_) + ": " + what);
}

// Double quotes go as well as blanks, so a quoted "year" equals a plain one.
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
        // The rest after the last comma is a field even when empty: "a," gives two fields and an
        // empty line gives one.
        if (comma == std::string_view::npos) {
            fields.push_back(Trimmed(line.substr(from)));
            return;
        }
        fields.push_back(Trimmed(line.substr(from, comma - from)));
        from = comma + 1;
    }
}

std::size_t SplitLeadingFields(std::string_view line, std::vector<std::string_view>& fields, std::size_t count) {
    fields.clear();
    std::size_t from = 0;
    while (fields.size() < count) {
        const std::size_t comma = line.find(',', from);
        if (comma == std::string_view::npos) {
            fields.push_back(Trimmed(line.substr(from)));
            return fields.size();
        }
        fields.push_back(Trimmed(line.substr(from, comma - from)));
        from = comma + 1;
    }
    // With "a,b,c,d" and count 2, the rest "c,d" holds one comma, so the result is 2 + 1 + 1 = 4.
    return fields.size() + static_cast<std::size_t>(std::count(line.begin() + static_cast<long>(from), line.end(), ',')) +
           (from <= line.size() ? 1 : 0);
}

bool FieldNumber(std::string_view field, double& value) { return ParseNumber(field, value); }

}  // namespace fex::site

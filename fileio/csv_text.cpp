/*
 * Writes and reads comma-separated text one record at a time. CsvField and CsvLineField quote a
 * value for output; SplitCsvLine undoes that quoting, and CsvFields turns a broken record into an
 * exception naming file and line. ReadWholeFile loads the raw text and leaves the division into
 * lines to the caller, and ParseCsvNumber converts a single field.
 */
#include "fileio/csv_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "fileio/file_identity.h"
#include "model/exceptions.h"

namespace fex {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string CsvField(std::string_view text) {
    // Only a comma, a quote or a line break forces quoting; 5"x becomes "5""x".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string CsvLineField(std::string_view text) {
    std::string line(text);
    // Each line-break character becomes one space, so a CR LF pair leaves two and the record stays
    // on one line.
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return CsvField(line);
}

// Returns nothing on success, otherwise the zero-based index of the broken field, with the fields
// before it kept: a,"b"x returns 1 and leaves only a. An empty line yields one empty field, and a
// trailing comma adds an empty last one.
std::optional<std::size_t> SplitCsvLine(std::string_view line, std::vector<std::string>& fields, CsvBlanks blanks) {
    const bool trim = blanks == CsvBlanks::Trimmed;
    const auto skipBlanks = [&](std::size_t& pos) {
        while (trim && pos < line.size() && IsBlank(line[pos])) ++pos;
    };
    fields.clear();
    std::size_t pos = 0;
    while (true) {
        skipBlanks(pos);
        if (pos < line.size() && line[pos] == '"') {
            ++pos;
            std::string field;
            bool closed = false;
            while (pos < line.size()) {
                if (line[pos] == '"') {
                    if (pos + 1 < line.size() && line[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    closed = true;
                    break;
                }
                field += line[pos++];
            }
            skipBlanks(pos);
            if (!closed || (pos < line.size() && line[pos] != ',')) return fields.size();
            fields.emplace_back(trim ? Trim(field) : std::string_view(field));
        } else {
            // A quote that is not at the start of the field is plain text here, and without a
            // further comma the field runs to the end of the line.
            const std::size_t comma = std::min(line.find(',', pos), line.size());
            const std::string_view field = line.substr(pos, comma - pos);
            fields.emplace_back(trim ? Trim(field) : field);
            pos = comma;
        }
        if (pos >= line.size()) return std::nullopt;
        ++pos;  // the comma
    }
}

std::vector<std::string> CsvFields(std::string_view text, const std::filesystem::path& file, std::size_t line) {
    std::vector<std::string> fields;
    if (const auto broken = SplitCsvLine(text, fields)) {
        throw Exception(file.string() + " line " + std::to_string(line) + ": field " + std::to_string(*broken + 1) +
                        " has a quote that is not closed, or text after its closing quote");
    }
    return fields;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    // Opened without waiting, so that a pipe without a writer cannot block the open, and
    // judged on what was opened: a pipe or a device (/dev/zero) would block or never end.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw Exception("cannot read " + file.string() + ": " + std::strerror(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw Exception("cannot read " + file.string() + ": " + MsgNotRegularInput);
    }
    std::string text;
    char block[1 << 16];
    for (;;) {
        // A read may return less than a full block, so only 0 means the end; one interrupted by a
        // signal is repeated.
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got > 0) {
            text.append(block, static_cast<std::size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // Saved first, because close may overwrite errno.
            const int error = errno;
            ::close(fd);
            throw Exception("cannot read " + file.string() + ": " + std::strerror(error));
        }
    }
    ::close(fd);
    return text;
}

double ParseCsvNumber(const std::string& text, const std::filesystem::path& file, std::size_t line) {
    // An empty field counts as a missing value; callers must test for it with isnan, since NaN
    // compares unequal even to itself.
    if (text.empty()) return std::numeric_limits<double>::quiet_NaN();
    double v = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Both tests are needed: 1.5x parses as 1.5 but stops before the x, while 1e999 is out of
    // range and is also reported as not a number.
    if (ec != std::errc() || end != text.data() + text.size()) {
        throw Exception(file.string() + " line " + std::to_string(line) + ": \"" + text + "\" is not a number");
    }
    return v;
}

}  // namespace fex

#include "fileio/text_reader.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "fileio/file_identity.h"
#include "fileio/io_errors.h"
#include "fileio/number_parse.h"

namespace fex {
namespace {

bool IsBlankOrLineEnd(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TextReader::TextReader(const std::string& fileName) : buffer_(new char[BufferSize]) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) RaiseInOutError(MsgAccessDenied);
    // Opened without waiting, so that a pipe without a writer cannot block the open; the
    // kind of file is then judged on what was opened.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseOpenError(errno);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        RaiseInOutError(S_ISDIR(status.st_mode) ? MsgAccessDenied : MsgNotRegularInput);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        const int error = errno;
        ::close(fd);
        RaiseOpenError(error);
    }
}

TextReader::~TextReader() {
    if (file_ != nullptr) std::fclose(file_);
}

int TextReader::Refill() {
    pos_ = 0;
    end_ = std::fread(buffer_.get(), 1, BufferSize, file_);
    if (end_ == 0) {
        if (std::ferror(file_)) RaiseInOutError(MsgDiskReadError);
        return EOF;
    }
    return static_cast<unsigned char>(buffer_[0]);
}

bool TextReader::AtEnd() { return Peek() == EOF; }

bool TextReader::OnlyBlanksRemain() {
    int c;
    while ((c = Peek()) != EOF && IsBlankOrLineEnd(c)) Advance();
    return c == EOF;
}

void TextReader::ReadLine(std::string& line, std::size_t keep) {
    line.clear();
    int c;
    while ((c = Peek()) != EOF && c != '\n') {
        if (line.size() < keep) line.push_back(static_cast<char>(c));
        Advance();
    }
    if (c == '\n') Advance();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

std::size_t TextReader::ReadBlock(char* into, std::size_t size) {
    if (pos_ < end_) {
        const std::size_t n = std::min(size, end_ - pos_);
        std::memcpy(into, buffer_.get() + pos_, n);
        pos_ += n;
        return n;
    }
    const std::size_t n = std::fread(into, 1, size, file_);
    if (n == 0 && std::ferror(file_)) RaiseInOutError(MsgDiskReadError);
    return n;
}

void TextReader::SkipLine() {
    int c;
    while ((c = Peek()) != EOF && c != '\n') Advance();
    if (c == '\n') Advance();
}

void TextReader::SkipHeaderLine(std::size_t maxLength) {
    std::string none;
    ReadHeaderLine(none, 0, maxLength);
}

void TextReader::ReadHeaderLine(std::string& line, std::size_t keep, std::size_t maxLength) {
    line.clear();
    int c;
    std::size_t length = 0;
    while ((c = Peek()) != EOF && c != '\n') {
        if (++length > maxLength) RaiseInOutError(MsgHeaderLineTooLong);
        if (line.size() < keep) line.push_back(static_cast<char>(c));
        Advance();
    }
    if (c == '\n') Advance();
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

void TextReader::SkipInLine(std::size_t count) {
    int c;
    for (; count > 0 && (c = Peek()) != EOF && c != '\r' && c != '\n'; --count) Advance();
}

bool TextReader::ReadNumber(double& value) {
    if (OnlyBlanksRemain()) return false;
    char text[MaxNumberText];
    std::size_t length = 0;
    int c;
    while ((c = Peek()) != EOF && !IsBlankOrLineEnd(c)) {
        if (length == MaxNumberText) RaiseInOutError(MsgInvalidNumericInput);
        text[length++] = static_cast<char>(c);
        Advance();
    }
    if (!ParseNumber(std::string_view(text, length), value)) RaiseInOutError(MsgInvalidNumericInput);
    return true;
}

bool TextReader::ReadNumberInLine(double& value) {
    std::string_view text;
    if (!ReadNumberTextInLine(text)) return false;
    if (!ParseNumber(text, value)) RaiseInOutError(MsgInvalidNumericInput);
    return true;
}

bool TextReader::ReadNumberTextInLine(std::string_view& text) {
    for (;;) {
        // The fields of the output file are padded with runs of blanks: eight at a time.
        constexpr std::uint64_t Blanks = 0x2020202020202020u;
        std::uint64_t word;
        while (end_ - pos_ >= 8 && (std::memcpy(&word, buffer_.get() + pos_, 8), word == Blanks)) pos_ += 8;
        while (pos_ < end_ && (buffer_[pos_] == ' ' || buffer_[pos_] == '\t')) ++pos_;
        const int c = Peek();
        if (c == EOF || c == '\n') return false;
        if (c == ' ' || c == '\t') continue;
        if (c != '\r') break;
        // A CR is the line end only before an LF or the end of the file.
        Advance();
        const int next = Peek();
        if (next == EOF || next == '\n') return false;
    }
    // A number within the buffer is read where it lies; one that runs past its end is
    // gathered character by character.
    const char* const data = buffer_.get();
    std::size_t stop = pos_;
    // Blanks and line ends are all at or below ' ': eight characters above it at a time
    // (a byte below 0x21 leaves its top bit set in word - 0x21.. where it was clear).
    for (std::uint64_t word; end_ - stop >= 8; stop += 8) {
        std::memcpy(&word, data + stop, 8);
        if (((word - 0x2121212121212121u) & ~word & 0x8080808080808080u) != 0) break;
    }
    while (stop < end_ && (static_cast<unsigned char>(data[stop]) > ' ' ||
                           !IsBlankOrLineEnd(static_cast<unsigned char>(data[stop])))) {
        ++stop;
    }
    if (stop < end_) {
        if (stop - pos_ > MaxNumberText) RaiseInOutError(MsgInvalidNumericInput);
        text = std::string_view(data + pos_, stop - pos_);
        pos_ = stop;
        return true;
    }
    std::size_t length = 0;
    int c;
    while ((c = Peek()) != EOF && !IsBlankOrLineEnd(c)) {
        if (length == MaxNumberText) RaiseInOutError(MsgInvalidNumericInput);
        number_[length++] = static_cast<char>(c);
        Advance();
    }
    text = std::string_view(number_, length);
    return true;
}

void TextReader::Rewind() {
    std::rewind(file_);
    pos_ = end_ = 0;
    line_ = 1;
}

}  // namespace fex

#include "fileio/text_reader.h"

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "fileio/io_errors.h"
#include "fileio/number_parse.h"

namespace fex {
namespace {

bool IsBlankOrLineEnd(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

TextReader::TextReader(const std::string& fileName) : buffer_(new char[BufferSize]) {
    std::error_code ec;
    if (std::filesystem::is_directory(fileName, ec)) RaiseInOutError(MsgAccessDenied);
    file_ = std::fopen(fileName.c_str(), "rb");
    if (file_ == nullptr) RaiseOpenError(errno);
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

void TextReader::SkipLine() {
    int c;
    while ((c = Peek()) != EOF && c != '\n') Advance();
    if (c == '\n') Advance();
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

void TextReader::Rewind() {
    std::rewind(file_);
    pos_ = end_ = 0;
}

}  // namespace fex

#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace fex {

// Longer than any header line the program writes (the output file's widest model has
// fewer than 2,000 columns of 26 characters) by far.
inline constexpr std::size_t MaxHeaderLineLength = 1 << 16;

// Sequential reading of a text file through a fixed buffer, with the operations the data
// files need. Whatever the input, it keeps no more than the buffer and the bounded texts
// its callers ask for. Lines end at LF; a CR before it belongs to the line end.
class TextReader {
public:
    // Raises EInOutError ("File not found", "File access denied") when the file cannot be
    // read, and for a pipe, device or socket, which would block or never end.
    explicit TextReader(const std::string& fileName);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Nothing at all is left, not even a line end.
    bool AtEnd();
    // Skips blanks, tabs and line ends and says whether nothing else is left.
    bool OnlyBlanksRemain();
    // The rest of the current line without its line end, of which at most `keep`
    // characters are kept; the position moves to the start of the next line.
    void ReadLine(std::string& line, std::size_t keep);
    void SkipLine();
    // Skips a header line, raising EInOutError when it is longer than `maxLength`
    // characters: a file without line ends is no data file, and is not read to its end.
    void SkipHeaderLine(std::size_t maxLength);
    // As ReadLine, with the limit of SkipHeaderLine.
    void ReadHeaderLine(std::string& line, std::size_t keep, std::size_t maxLength);
    // Skips up to `count` characters, stopping early at the line end.
    void SkipInLine(std::size_t count);
    // Skips blanks, tabs and line ends, then reads the text up to the next blank, tab or
    // line end as a number. Returns false, leaving `value` alone, when the file ends first;
    // raises EInOutError "Invalid numeric input" when the text is not a number.
    bool ReadNumber(double& value);
    // As ReadNumber, but only within the current line: false at the line end.
    bool ReadNumberInLine(double& value);
    // As ReadNumberInLine, giving the text of the number unread; it stays valid until the
    // next call. Raises EInOutError "Invalid numeric input" for a text too long to be one.
    bool ReadNumberTextInLine(std::string_view& text);
    void Rewind();
    // Up to `size` of the next bytes as they are, for a caller that splits the lines
    // itself (LineNumber does not follow them); 0 at the end of the file.
    std::size_t ReadBlock(char* into, std::size_t size);
    // The line (from 1) that the next character read belongs to.
    long LineNumber() const { return line_; }

private:
    static constexpr std::size_t BufferSize = 1 << 16;
    static constexpr std::size_t MaxNumberText = 512;

    int Peek() { return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : Refill(); }
    void Advance() {
        if (buffer_[pos_] == '\n') ++line_;
        ++pos_;
    }
    int Refill();

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    char number_[MaxNumberText];  // a number's text that runs past the buffer's end
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    long line_ = 1;
};

}  // namespace fex

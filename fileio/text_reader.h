#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

namespace fex {

// Sequential reading of a text file through a fixed buffer, with the operations the data
// files need. Whatever the input, it keeps no more than the buffer and the bounded texts
// its callers ask for. Lines end at LF; a CR before it belongs to the line end.
class TextReader {
public:
    // Raises EInOutError ("File not found", "File access denied") when the file cannot be read.
    explicit TextReader(const std::string& fileName);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // Skips blanks, tabs and line ends and says whether nothing else is left.
    bool OnlyBlanksRemain();
    // The rest of the current line without its line end, of which at most `keep`
    // characters are kept; the position moves to the start of the next line.
    void ReadLine(std::string& line, std::size_t keep);
    void SkipLine();
    // Skips up to `count` characters, stopping early at the line end.
    void SkipInLine(std::size_t count);
    // Skips blanks, tabs and line ends, then reads the text up to the next blank, tab or
    // line end as a number. Returns false, leaving `value` alone, when the file ends first;
    // raises EInOutError "Invalid numeric input" when the text is not a number.
    bool ReadNumber(double& value);
    void Rewind();

private:
    static constexpr std::size_t BufferSize = 1 << 16;
    static constexpr std::size_t MaxNumberText = 512;

    int Peek() { return pos_ < end_ ? static_cast<unsigned char>(buffer_[pos_]) : Refill(); }
    void Advance() { ++pos_; }
    int Refill();

    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

}  // namespace fex

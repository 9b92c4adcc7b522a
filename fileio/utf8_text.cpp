/*
 * Walks a byte string one UTF-8 character at a time, either to find the first byte that fits none
 * or to copy the text with such bytes replaced. Both walks share one character test, so a text in
 * which no invalid byte is found is copied unchanged.
 */
#include "fileio/utf8_text.h"

#include <cstdio>

namespace fex {

namespace {

// The length of the well-formed character at `at`, or 0 when its first byte starts none.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The range allowed for the second byte, which some lead bytes narrow: E0 80 80 fails because
    // E0 needs at least A0 next.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Tested before any following byte is read, so a character cut off by the end of the text
    // counts as invalid.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

template <class Bad>
std::string Rewritten(std::string_view text, Bad bad) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) {
            bad(out, static_cast<unsigned char>(text[at]));
            // Only one byte is passed over and the next is tested afresh: a cut-off E2 82 gives
            // two replacements, and a valid character right after a bad byte is kept.
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

}  // namespace

std::optional<std::size_t> FirstInvalidUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(text, at);
        if (length == 0) return at;
        at += length;
    }
    return std::nullopt;
}

std::string ValidUtf8(std::string_view text) {
    return Rewritten(text, [](std::string& out, unsigned char) { out += "\xEF\xBF\xBD"; });
}

std::string Utf8ForMessage(std::string_view text) {
    return Rewritten(text, [](std::string& out, unsigned char c) {
        // Room for the backslash, the x, two hex digits and the closing zero.
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02X", c);
        out += code;
    });
}

}  // namespace fex

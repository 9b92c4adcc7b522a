#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fex {

// File names on this system are bytes, but TOML and JSON texts are UTF-8: a name that is
// not valid UTF-8 cannot be written into them as it is.

// The offset of the first byte that does not belong to a well-formed UTF-8 character
// (no overlong forms, no surrogates, nothing above U+10FFFF); nullopt for valid text.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);

// The text with each byte that is not part of a valid character replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

// The text for a message: each byte that is not part of a valid character as \xHH.
std::string Utf8ForMessage(std::string_view text);

}  // namespace fex

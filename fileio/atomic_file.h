#pragma once

#include <string>
#include <string_view>

namespace fex {

// Replaces the file with `text`, or leaves the old file as it was: the text goes into a
// new file in the same folder, which is flushed and then renamed over the old one.
// Failures raise EInOutError ("Disk full", "Path not found", "File access denied", ...).
void WriteTextFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace fex

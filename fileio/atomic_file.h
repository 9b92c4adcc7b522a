#pragma once

#include <string>
#include <string_view>

namespace fex {

// Replaces the file with `text`, or leaves the old file as it was: the text goes into a
// new file in the same folder, which is synced and then renamed over the old one, and the
// folder is synced after the rename. A symbolic link is followed: the file it leads to is
// replaced, beside which the new file is made, and the link stays. The new file keeps the
// old one's owner (where the system allows) and permissions. Only regular files are
// replaced; /dev/null takes the text and stays. Failures raise EInOutError ("Disk full",
// "Path not found", "File access denied", ...).
void WriteTextFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace fex

#pragma once

#include <optional>
#include <string>

namespace fex {

// Whether two names lead to the same file, however they are written: another spelling of
// the path, a symbolic link or a hard link. Names that do not exist (yet) lead to no file.
bool SameExistingFile(const std::string& a, const std::string& b);

// Why `fileName` cannot be read as a data file, if it cannot: a pipe, a device or a socket
// would block the reader or never end. Names that do not exist are left to the reader.
std::optional<std::string> InputKindProblem(const std::string& fileName);

// Why `fileName` cannot be written as a data file, if it cannot: only regular files and
// /dev/null (to throw the output away) are written. A name that does not exist is fine.
std::optional<std::string> OutputKindProblem(const std::string& fileName);

bool IsNullDevice(const std::string& fileName);

inline constexpr const char* MsgNotRegularInput =
    "Not a regular file: a pipe, device or socket cannot be read as a data file";
inline constexpr const char* MsgNotRegularOutput =
    "Not a regular file: only regular files and /dev/null can be written as data files";

}  // namespace fex

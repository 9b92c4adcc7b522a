#pragma once

#include <string>

namespace fex {

// The messages of the file layer's input/output errors.
inline constexpr const char* MsgFileNotFound = "File not found";
inline constexpr const char* MsgPathNotFound = "Path not found";
inline constexpr const char* MsgAccessDenied = "File access denied";
inline constexpr const char* MsgTooManyOpenFiles = "Too many open files";
inline constexpr const char* MsgReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* MsgDiskFull = "Disk full";
inline constexpr const char* MsgDiskReadError = "Disk read error";
inline constexpr const char* MsgDiskWriteError = "Disk write error";
inline constexpr const char* MsgFileNotOpen = "File not open";
inline constexpr const char* MsgInvalidNumericInput = "Invalid numeric input";
inline constexpr const char* MsgHeaderLineTooLong =
    "Header line too long: this is no data file, or its lines do not end in LF or CR LF";

// Raises EInOutError for a failed open; the operating system's error number picks the message.
[[noreturn]] void RaiseOpenError(int errorNumber);
// Raises EInOutError for a file that could not be created; a missing folder is told as such.
[[noreturn]] void RaiseCreateError(int errorNumber);
// Raises EInOutError for a failed write or flush.
[[noreturn]] void RaiseWriteError(int errorNumber);
[[noreturn]] void RaiseInOutError(const char* message);

}  // namespace fex

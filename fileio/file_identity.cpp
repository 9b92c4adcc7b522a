/*
 * Answers questions about what a file name leads to, from its stat data. Links are followed, so
 * the answers concern the target.
 */
#include "fileio/file_identity.h"

#include <sys/stat.h>

namespace fex {
namespace {

// Empty when the name is empty or stat fails for whatever reason, not only for a missing file.
std::optional<struct stat> StatusOf(const std::string& fileName) {
    struct stat status {};
    if (fileName.empty() || ::stat(fileName.c_str(), &status) != 0) return std::nullopt;
    return status;
}

// Inode numbers are unique only within one device, so both must match.
bool Same(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool SameExistingFile(const std::string& a, const std::string& b) {
    const auto sa = StatusOf(a);
    const auto sb = StatusOf(b);
    return sa && sb && Same(*sa, *sb);
}

bool IsNullDevice(const std::string& fileName) {
    const auto status = StatusOf(fileName);
    const auto null = StatusOf("/dev/null");
    // Compares device numbers, so another node for the same device counts too.
    return status && null && S_ISCHR(status->st_mode) && status->st_rdev == null->st_rdev;
}

std::optional<std::string> InputKindProblem(const std::string& fileName) {
    const auto status = StatusOf(fileName);
    // Folders are let through, as this check rejects only pipes, devices and sockets.
    if (!status || S_ISREG(status->st_mode) || S_ISDIR(status->st_mode)) return std::nullopt;
    return std::string(MsgNotRegularInput);
}

std::optional<std::string> OutputKindProblem(const std::string& fileName) {
    const auto status = StatusOf(fileName);
    if (!status || S_ISREG(status->st_mode) || S_ISDIR(status->st_mode) || IsNullDevice(fileName)) return std::nullopt;
    return std::string(MsgNotRegularOutput);
}

}  // namespace fex

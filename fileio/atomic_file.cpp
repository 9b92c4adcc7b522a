#include "fileio/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "fileio/file_identity.h"
#include "fileio/io_errors.h"

namespace fex {
namespace {

namespace fs = std::filesystem;

constexpr int MaxLinkHops = 40;

// The file a name leads to through its symbolic links, so that a save replaces the file
// and keeps the links. A link to a file that does not exist yet leads to that name.
fs::path ResolveLinks(const std::string& fileName) {
    fs::path path = fileName;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) RaiseOpenError(ec.value());
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    RaiseOpenError(ELOOP);
}

// Process and thread keep two savers apart; the exclusive create and the retries settle any
// remaining clash, so no shared counter is needed.
std::string TemporaryNameFor(const std::string& fileName, int attempt) {
    std::string name = fileName + ".tmp";
    name += std::to_string(static_cast<long>(getpid()));
    name += '.';
    name += std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()) % 1000000u);
    name += '.';
    name += std::to_string(attempt);
    return name;
}

// Opens a file that did not exist before, so that nobody else's file is overwritten.
std::FILE* CreateTemporary(const std::string& fileName, std::string& tempName) {
    for (int attempt = 0;; ++attempt) {
        tempName = TemporaryNameFor(fileName, attempt);
        std::FILE* file = std::fopen(tempName.c_str(), "wbx");
        if (file != nullptr) return file;
        if (errno != EEXIST || attempt >= 100) RaiseCreateError(errno);
    }
}

// The new file takes the old one's owner and permissions where the system allows it: a
// save by another user (root, say) must not take the file from its owner.
void TakeOver(std::FILE* file, const struct stat& old) {
    const int fd = fileno(file);
    (void)!::fchown(fd, old.st_uid, old.st_gid);
    (void)!::fchmod(fd, old.st_mode & 07777);
}

int FinishWriting(std::FILE* file, std::string_view text, const struct stat* old) {
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) error = errno;
    if (error == 0 && std::fflush(file) != 0) error = errno;
    if (error == 0 && old != nullptr) TakeOver(file, *old);
    if (error == 0 && fsync(fileno(file)) != 0 && errno != EINVAL) error = errno;
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

// The rename is only durable once the folder that holds the name is on the disk.
void SyncFolder(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// /dev/null takes the text as any file would, and stays what it is.
void WriteToNullDevice(const std::string& fileName, std::string_view text) {
    std::FILE* file = std::fopen(fileName.c_str(), "wb");
    if (file == nullptr) RaiseOpenError(errno);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

}  // namespace

void WriteTextFileAtomically(const std::string& fileName, std::string_view text) {
    const std::string target = ResolveLinks(fileName).string();
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) RaiseInOutError(MsgAccessDenied);
    if (exists && !S_ISREG(old.st_mode)) {
        if (IsNullDevice(target)) return WriteToNullDevice(target, text);
        RaiseInOutError(MsgNotRegularOutput);
    }

    std::string tempName;
    std::FILE* file = CreateTemporary(target, tempName);
    const int error = FinishWriting(file, text, exists ? &old : nullptr);
    if (error == 0) {
        std::error_code ec;
        fs::rename(tempName, target, ec);
        if (!ec) {
            SyncFolder(target);
            return;
        }
        std::remove(tempName.c_str());
        RaiseOpenError(ec.value());
    }
    std::remove(tempName.c_str());
    RaiseWriteError(error);
}

}  // namespace fex

#include "fileio/atomic_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fileio/io_errors.h"

#if __has_include(<unistd.h>)
#include <unistd.h>
#define FEX_HAVE_FSYNC 1
#endif

namespace fex {
namespace {

namespace fs = std::filesystem;

std::string TemporaryNameFor(const std::string& fileName, int attempt) {
    static std::atomic<unsigned> counter{0};
    std::string name = fileName + ".tmp";
#ifdef FEX_HAVE_FSYNC
    name += std::to_string(static_cast<long>(getpid()));
#endif
    name += '.';
    name += std::to_string(counter++);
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

int FinishWriting(std::FILE* file, std::string_view text) {
    int error = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) error = errno;
    if (error == 0 && std::fflush(file) != 0) error = errno;
#ifdef FEX_HAVE_FSYNC
    if (error == 0 && fsync(fileno(file)) != 0 && errno != EINVAL) error = errno;
#endif
    if (std::fclose(file) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

void WriteTextFileAtomically(const std::string& fileName, std::string_view text) {
    std::error_code ec;
    if (fs::is_directory(fileName, ec)) RaiseInOutError(MsgAccessDenied);

    std::string tempName;
    std::FILE* file = CreateTemporary(fileName, tempName);
    int error = FinishWriting(file, text);
    if (error == 0) {
        const auto oldStatus = fs::status(fileName, ec);
        if (!ec && fs::exists(oldStatus)) fs::permissions(tempName, oldStatus.permissions(), ec);
        fs::rename(tempName, fileName, ec);
        if (!ec) return;
        std::remove(tempName.c_str());
        RaiseOpenError(ec.value());
    }
    std::remove(tempName.c_str());
    RaiseWriteError(error);
}

}  // namespace fex

/*
 * Cuts an unfinished last row off an output file. The file is scanned backwards in blocks for its
 * last line feed and truncated just behind it; nothing changes when it already ends in one, is
 * empty or is not a regular file.
 */
#include "fileio/output_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fileio/io_errors.h"

namespace fex {
namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

// The size of the file up to and with its last line end; 0 when it has none.
off_t EndOfLastLine(int fd, off_t size) {
    char buffer[1 << 12];
    off_t end = size;
    while (end > 0) {
        const off_t start = end > static_cast<off_t>(sizeof buffer) ? end - static_cast<off_t>(sizeof buffer) : 0;
        const ssize_t got = ::pread(fd, buffer, static_cast<std::size_t>(end - start), start);
        if (got != end - start) RaiseInOutError(MsgDiskReadError);
        for (off_t k = got; k > 0; --k) {
            // `start + k` lies one past the line feed: in a 10-byte file whose last one is at
            // offset 6, k is 7 and 3 bytes go.
            if (buffer[k - 1] == '\n') return start + k;
        }
        end = start;
    }
    return 0;
}

}  // namespace

std::optional<std::string> CutIncompleteLastRow(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) RaiseOpenError(errno);
    const FileCloser closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return std::nullopt;
    const off_t size = status.st_size;
    const off_t whole = EndOfLastLine(fd, size);
    if (whole == size) return std::nullopt;
    // Without a single line feed `whole` is 0, so the file is emptied.
    if (::ftruncate(fd, whole) != 0) RaiseWriteError(errno);
    return "The output file ended in an incomplete row; its " + std::to_string(size - whole) +
           " characters were removed before appending.\nOutput file " + fileName;
}

}  // namespace fex

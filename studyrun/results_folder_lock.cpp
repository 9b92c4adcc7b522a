/*
 * Holds an exclusive flock through an open descriptor: the constructor takes it or throws, and the
 * destructor releases it by closing. The file itself stays behind, as its existence does not mean
 * that the folder is in use.
 */
#include "studyrun/results_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "model/exceptions.h"

namespace fex::experiment {

std::string FolderInUseMessage(const std::filesystem::path& folder) {
    return folder.string() + " is in use by another study (its " + kResultsLockName +
           " is locked): wait until that study ends, or name another results folder";
}

ResultsFolderLock::ResultsFolderLock(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kResultsLockName;
    // Close-on-exec keeps a program started by the study from inheriting the lock.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw Exception("cannot open " + file.string() + ": " + std::strerror(errno));
    int status = 0;
    do {
        status = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status == 0) return;
    // Saved first, since close may change errno.
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EWOULDBLOCK) throw Exception(FolderInUseMessage(folder));
    throw Exception("cannot lock " + file.string() + ": " + std::strerror(error));
}

ResultsFolderLock::~ResultsFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fex::experiment

/*
 * Turns errno values into EInOutError with a fixed message.
 */
#include "fileio/io_errors.h"

#include <cerrno>

#include "model/exceptions.h"

namespace fex {

void RaiseInOutError(const char* message) { throw EInOutError(message); }

// The cases need no break, as RaiseInOutError does not return. Unlisted errors are reported as
// access denied.
void RaiseOpenError(int errorNumber) {
    switch (errorNumber) {
        case ENOENT: RaiseInOutError(MsgFileNotFound);
        case ENOTDIR: RaiseInOutError(MsgPathNotFound);
        case EMFILE:
        case ENFILE: RaiseInOutError(MsgTooManyOpenFiles);
        case ENOSPC:
        case EFBIG:
        case EDQUOT: RaiseInOutError(MsgDiskFull);
        default: RaiseInOutError(MsgAccessDenied);
    }
}

void RaiseCreateError(int errorNumber) {
    // Creating a file does not need it to exist, so ENOENT here means a missing folder.
    if (errorNumber == ENOENT) RaiseInOutError(MsgPathNotFound);
    RaiseOpenError(errorNumber);
}

void RaiseWriteError(int errorNumber) {
    switch (errorNumber) {
        case ENOSPC:
        case EFBIG:
        case EDQUOT: RaiseInOutError(MsgDiskFull);
        default: RaiseInOutError(MsgDiskWriteError);
    }
}

}  // namespace fex

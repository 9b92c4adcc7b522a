#pragma once

namespace fex {

// For the programs' mains. SIGINT and SIGTERM only note the signal, which a run reads
// after every step as it reads the progress window's Cancel: the run ends with whole rows,
// closed files and the marked states restored. A second signal of the same kind ends the
// program at once. SIGXFSZ is ignored, so that a write beyond a file-size limit fails like
// one on a full disk, with a message, instead of killing the program.
void InstallInterruptionHandlers();

// The signal noted, or 0.
int PendingInterruption();
void ClearInterruption();

// The exit status of a program ended by `signal`: 128 + its number (130, 143).
int InterruptedExitStatus(int signal);

// "SIGINT", "SIGTERM".
const char* InterruptionName(int signal);

}  // namespace fex

#include "interruption/run_interruption.h"

#include <csignal>

namespace fex {
namespace {

volatile std::sig_atomic_t pending = 0;

extern "C" void NoteSignal(int signal) { pending = signal; }

void Catch(int signal) {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallInterruptionHandlers() {
    std::signal(SIGXFSZ, SIG_IGN);
    Catch(SIGINT);
    Catch(SIGTERM);
}

int PendingInterruption() { return pending; }

void ClearInterruption() { pending = 0; }

int InterruptedExitStatus(int signal) { return 128 + signal; }

const char* InterruptionName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace fex

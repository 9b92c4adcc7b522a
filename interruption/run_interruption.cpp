#include "interruption/run_interruption.h"

#include <atomic>
#include <csignal>

namespace fex {
namespace {

// Written by a signal handler on whichever thread the signal lands and read by the
// members' threads: a lock-free atomic is safe in a handler and between threads alike.
std::atomic<int> pending{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal) { pending.store(signal, std::memory_order_relaxed); }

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

int PendingInterruption() { return pending.load(std::memory_order_relaxed); }

void ClearInterruption() { pending.store(0, std::memory_order_relaxed); }

int InterruptedExitStatus(int signal) { return 128 + signal; }

const char* InterruptionName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace fex

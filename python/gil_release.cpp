/*
 * Keeps the interpreter responsive during long C++ work: a worker thread runs it while the calling
 * thread wakes every 50 ms to look for signals.
 */
#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include "python/bindings.h"

namespace fex::python {

void RunReleasingGil(const std::function<void(std::stop_token)>& work) {
    std::stop_source stop;
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    bool interrupted = false;
    {
        py::gil_scoped_release release;
        std::jthread worker([&work, &done, token = stop.get_token()] {
            try {
                work(token);
                done.set_value();
            } catch (...) {
                done.set_exception(std::current_exception());
            }
        });
        // The interpreter sees Ctrl-C only on its own thread, when it runs Python code.
        while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (interrupted) continue;
            py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                stop.request_stop();
            }
        }
    }
    // Python's error is still set from PyErr_CheckSignals, so it is raised in place of anything
    // `work` threw; that is also why signals are not polled again after the first.
    if (interrupted) throw py::error_already_set();
    finished.get();
}

}  // namespace fex::python

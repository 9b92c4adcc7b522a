#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <stop_token>

namespace fex::python {

namespace py = pybind11;

void BindErrors(py::module_& module);
void BindSession(py::module_& module);
void BindEnsemble(py::module_& module);
void BindStudy(py::module_& module);

// Runs `work` on a thread of its own while the interpreter goes on without the GIL, and
// waits for it. A signal the interpreter has to act on (Ctrl-C) asks `work` to stop
// through its stop token; once it has returned, the signal's exception is raised. An
// exception of `work` is raised here.
void RunReleasingGil(const std::function<void(std::stop_token)>& work);

}  // namespace fex::python

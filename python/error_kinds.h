#pragma once

#include <pybind11/pybind11.h>

namespace fex::python {

// The Python classes of the core's errors: FexError and, under it, one kind for each
// family of the core's exceptions (see BindErrors).
struct ErrorKinds {
    pybind11::handle base;
    pybind11::handle file;
    pybind11::handle parameterFile;
    pybind11::handle conversion;
    pybind11::handle run;
    pybind11::handle integrator;
    pybind11::handle step;
    pybind11::handle math;
    pybind11::handle study;
};

const ErrorKinds& Errors();

}  // namespace fex::python

/*
 * Builds the `_core` module; errors are bound first, so their classes exist before the functions
 * that raise them.
 */
#include <pybind11/pybind11.h>

#include "python/bindings.h"

PYBIND11_MODULE(_core, module) {
    module.doc() = "The compiled part of fexmodel: the model's core, its runs and studies.";
    module.attr("__version__") = FEX_VERSION;
    fex::python::BindErrors(module);
    fex::python::BindSession(module);
    fex::python::BindEnsemble(module);
    fex::python::BindStudy(module);
}

/*
 * Creates the Python exception classes and turns C++ exceptions that leave bound functions into
 * them. BindErrors fills the shared `kinds`, parents before children, and registers a translator
 * that pybind11 calls for escaping exceptions. Errors gives other code the same handles, which are
 * empty until BindErrors has run.
 */
#include "python/error_kinds.h"

#include <stdexcept>

#include "model/exceptions.h"
#include "python/bindings.h"
#include "python/model_session.h"

namespace fex::python {

namespace {

ErrorKinds kinds;

// The module attribute holds one reference and release() keeps a second that is not dropped, so
// the handles in `kinds` stay valid even if the attribute is deleted. A null kind means Python has
// already set an error, which error_already_set carries on.
py::handle NewKind(py::module_& module, const char* name, py::handle base, const char* doc) {
    py::object kind = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc((std::string("fexmodel.") + name).c_str(), doc, base.ptr(), nullptr));
    if (!kind) throw py::error_already_set();
    module.attr(name) = kind;
    return kind.release();
}

void Raise(py::handle kind, const char* message) { PyErr_SetString(kind.ptr(), message); }

}  // namespace

const ErrorKinds& Errors() { return kinds; }

void BindErrors(py::module_& module) {
    kinds.base = NewKind(module, "FexError", PyExc_Exception,
                         "An error of the model's core, with the message fexrun would print.");
    kinds.file = NewKind(module, "FileError", kinds.base, "A file could not be read or written.");
    kinds.parameterFile = NewKind(module, "ParameterFileError", kinds.file, "A parameter file that is not valid.");
    kinds.conversion = NewKind(module, "ConversionError", kinds.base, "A text that is not a valid number.");
    kinds.run = NewKind(module, "RunError", kinds.base,
                        "A run refused before it started, or ended by an error of the run.");
    kinds.integrator = NewKind(module, "IntegratorError", kinds.run, "The integrator could not make a step.");
    kinds.step = NewKind(module, "StepError", kinds.base, "A time step, output step or offset that does not fit.");
    kinds.math = NewKind(module, "MathError", kinds.run,
                         "A floating-point fault (division by zero, invalid operation, overflow) in an evaluation.");
    kinds.study = NewKind(module, "StudyError", kinds.base, "A study that could not be run.");

    // The first matching handler wins, so a narrower kind has to stand ahead of a broader one it
    // derives from, with Exception after the core's other kinds. What no handler matches leaves
    // the rethrow and goes on to pybind11's other translators; std::invalid_argument becomes
    // ValueError that way.
    py::register_exception_translator([](std::exception_ptr error) {
        try {
            if (error) std::rethrow_exception(error);
        } catch (const EInvalidParFile& e) {
            Raise(kinds.parameterFile, e.what());
        } catch (const EInOutError& e) {
            Raise(kinds.file, e.what());
        } catch (const EConvertError& e) {
            Raise(kinds.conversion, e.what());
        } catch (const EIntegratorError& e) {
            Raise(kinds.integrator, e.what());
        } catch (const ERunTimeError& e) {
            Raise(kinds.run, e.what());
        } catch (const EStepError& e) {
            Raise(kinds.step, e.what());
        } catch (const EMathError& e) {
            Raise(kinds.math, e.what());
        } catch (const Exception& e) {
            Raise(kinds.base, e.what());
        } catch (const UnknownSymbol& e) {
            Raise(PyExc_KeyError, e.what());
        }
    });
}

}  // namespace fex::python

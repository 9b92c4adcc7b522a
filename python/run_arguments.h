#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "engine/run_settings.h"

namespace fex::python {

// The run's times and fexrun's options by their Python names (reset_states=365,
// end_only=True, ...), as fexrun reads them from its command line; None leaves an option
// as the parameter file has it. An unknown name or a value of the wrong kind raises
// TypeError or ValueError naming the option.
RunSettings RunSettingsOf(const pybind11::object& start, const pybind11::object& stop, const pybind11::kwargs& options);

// The names run() and run_many() take, for their docstrings and the stub.
const std::vector<std::string>& RunOptionNames();

// None for all of the output file's columns; else a list of symbols.
std::vector<std::string> ColumnsOf(const pybind11::object& columns);

}  // namespace fex::python

/*
 * Exposes a ModelSession to Python as the class _Session, with small private methods that take a
 * kind of variable as text. Those calls turn the kind into a TSymbolKind, look the symbol up in
 * the session's ModelData and read or assign the entry in place, so the session is the state the
 * calls share. Drivers come in as a file name or as an array that is copied into a DriverTable. A
 * run parses its Python arguments first, copies the session, works on that copy without the GIL,
 * and turns the resulting RunTable into a dict of numpy arrays once the GIL is held again.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/calculate.h"
#include "python/bindings.h"
#include "python/model_session.h"
#include "python/numpy_tables.h"
#include "python/run_arguments.h"

namespace fex::python {

namespace {

BuildVariant VariantOf(const std::string& name) {
    if (name == "full") return BuildVariant::Full;
    if (name == "b") return BuildVariant::WithoutPsTemperatureFactor;
    throw py::value_error("variant is \"full\" or \"b\" (the build without the photosynthesis temperature factor), not \"" +
                          name + "\"");
}

// A str is used as it stands; other objects go through os.fspath, so a pathlib.Path works and an
// object that is no path raises Python's TypeError.
std::string PathText(const py::handle& path) {
    if (py::isinstance<py::str>(path)) return path.cast<std::string>();
    const py::module_ os = py::module_::import("os");
    return py::str(os.attr("fspath")(path)).cast<std::string>();
}

TSymbolKind KindOf(const std::string& kind) {
    if (kind == "parameter") return skParam;
    if (kind == "state") return skState;
    if (kind == "driver") return skDriver;
    if (kind == "process") return skProcess;
    throw py::value_error("unknown kind of variable \"" + kind + "\"");
}

// Both ends are inclusive, so a range with last below first is empty.
struct Range {
    int first;
    int last;
};

// The model's tables are counted from 1. Processes are numbered after the states in one sequence,
// and NumProcesses is the last index of it rather than a count: with 3 states and NumProcesses 10
// the processes are 4 to 10.
Range RangeOf(const ModelData& m, TSymbolKind kind) {
    switch (kind) {
        case skParam: return {1, m.ModelDef.NumParams};
        case skState: return {1, m.ModelDef.NumStates};
        case skDriver: return {1, m.ModelDef.NumDrivers};
        case skProcess: return {m.ModelDef.NumStates + 1, m.ModelDef.NumProcesses};
    }
    // An empty range, so that a loop over a kind outside the switch does nothing.
    return {1, 0};
}

// Calls f with symbol, name, units and value of each variable in index order. Each case calls f
// itself because the four tables are separate members; f must accept all four arguments even if it
// uses one.
template <typename F>
void ForEach(const ModelData& m, TSymbolKind kind, F&& f) {
    const Range range = RangeOf(m, kind);
    for (int i = range.first; i <= range.last; ++i) {
        switch (kind) {
            case skParam: f(m.ParamVars[i].Symbol, m.ParamVars[i].Name, m.ParamVars[i].Units, m.ParamVars[i].Value); break;
            case skState: f(m.StateVars[i].Symbol, m.StateVars[i].Name, m.StateVars[i].Units, m.StateVars[i].Value); break;
            case skDriver: f(m.DriverVars[i].Symbol, m.DriverVars[i].Name, m.DriverVars[i].Units, m.DriverVars[i].Value); break;
            case skProcess:
                f(m.ProcessVars[i].Symbol, m.ProcessVars[i].Name, m.ProcessVars[i].Units, m.ProcessVars[i].Value);
                break;
        }
    }
}

int IndexOf(const ModelData& m, TSymbolKind kind, const std::string& symbol) {
    try {
        return FindSymbolIndex(m, kind, symbol);
    } catch (const Exception&) {
        // Indexed by the enumerator's value, so the order of these words has to follow that of
        // TSymbolKind.
        static const char* names[] = {"driver", "state", "parameter", "process"};
        throw py::key_error("the model has no " + std::string(names[kind]) + " \"" + symbol + "\"");
    }
}

// Returns a reference into the model, which lets _get read and _set assign through the same
// lookup. The index must come from IndexOf for the same kind, as it is not checked here.
double& ValueOf(ModelData& m, TSymbolKind kind, int index) {
    switch (kind) {
        case skParam: return m.ParamVars[index].Value;
        case skState: return m.StateVars[index].Value;
        default: break;
    }
    throw py::type_error("only parameters and states are assigned");
}

// Copies the array into a table of its own, so later changes to the numpy array do not reach the
// session. An array of 365 rows and 5 columns gives driverCount 4, 365 times and 1460 values,
// stored row after row.
std::shared_ptr<const DriverTable> TableOf(const py::handle& array, const std::string& label) {
    const auto rows = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
    // ensure() returns an empty handle instead of raising when the object cannot be converted to
    // doubles, hence the test.
    if (!rows) throw py::type_error("drivers are a file name or an array of numbers");
    // A single column passes and gives a table of times with no drivers.
    if (rows.ndim() != 2 || rows.shape(1) < 1) {
        throw py::value_error("drivers as an array have one row per time and the time in the first column "
                              "(shape rows x (1 + drivers))");
    }
    auto table = std::make_shared<DriverTable>();
    table->fileName = label;
    table->driverCount = static_cast<int>(rows.shape(1)) - 1;
    const auto view = rows.unchecked<2>();
    for (py::ssize_t r = 0; r < rows.shape(0); ++r) {
        table->times.push_back(view(r, 0));
        for (py::ssize_t c = 1; c < rows.shape(1); ++c) table->values.push_back(view(r, c));
    }
    return table;
}

// Takes the table apart, moving out the times and final states. It builds Python objects, so the
// GIL must be held.
py::dict ResultOf(RunTable&& run) {
    // A stopped run raises here, so its partial rows never reach the caller as a result.
    if (run.cancelled) throw std::runtime_error("the run was cancelled");
    const std::size_t rows = run.times.size();
    const std::size_t count = run.columns.size();
    py::dict columns;
    for (std::size_t c = 0; c < count; ++c) {
        std::vector<double> column(rows);
        // The run stores its values row by row and Python gets one array per column. With 3
        // columns, row 2 of column 1 is values[2 * 3 + 1], the element at 7.
        for (std::size_t r = 0; r < rows; ++r) column[r] = run.values[r * count + c];
        columns[py::str(run.columns[c])] = ArrayOf(std::move(column));
    }
    py::dict result;
    result["time"] = ArrayOf(std::move(run.times));
    result["columns"] = columns;
    result["warnings"] = py::cast(run.warnings);
    result["final_states"] = ArrayOf(std::move(run.finalStates));
    return result;
}

const char* SimulationDoc = R"(A model instance: its parameter file read, its drivers read once and shared by its runs.

Each run starts from a copy of it, so that a run's options and the course of its states
leave the simulation as it was.)";

}  // namespace

void BindSession(py::module_& module) {
    py::class_<ModelSession>(module, "_Session")
        .def(py::init([](const py::object& parameters, const py::object& drivers, const std::string& variant) {
                 // Checked ahead of the paths and files, so that a wrong variant fails before
                 // anything is read.
                 const BuildVariant v = VariantOf(variant);
                 const std::string parameterFile = PathText(parameters);
                 // Text and path-like objects name a driver file; everything else is tried as an
                 // array, and TableOf raises TypeError if it is none.
                 if (py::isinstance<py::str>(drivers) || py::hasattr(drivers, "__fspath__")) {
                     return std::make_unique<ModelSession>(parameterFile, PathText(drivers), v);
                 }
                 return std::make_unique<ModelSession>(parameterFile, TableOf(drivers, DriversInMemory), v);
             }),
             py::arg("parameters"), py::arg("drivers"), py::arg("variant") = "full", SimulationDoc)
        .def_property_readonly("variant",
                               [](const ModelSession& s) { return s.Variant() == BuildVariant::Full ? "full" : "b"; })
        .def_property_readonly("parameter_file", [](const ModelSession& s) { return s.Model().ParamFileName; })
        .def_property_readonly("driver_file", [](const ModelSession& s) { return s.Model().DriverFileName; })
        .def("_symbols",
             [](const ModelSession& s, const std::string& kind) {
                 py::list symbols;
                 ForEach(s.Model(), KindOf(kind), [&](const std::string& symbol, auto&&...) { symbols.append(symbol); });
                 return symbols;
             })
        .def("_info",
             [](const ModelSession& s, const std::string& kind) {
                 py::dict info;
                 ForEach(s.Model(), KindOf(kind),
                         [&](const std::string& symbol, const std::string& name, const std::string& units, double) {
                             info[py::str(symbol)] = py::make_tuple(name, units);
                         });
                 return info;
             })
        .def("_get",
             [](const ModelSession& s, const std::string& kind, const std::string& symbol) {
                 const TSymbolKind k = KindOf(kind);
                 // ValueOf takes a mutable model because _set needs one; here the reference is
                 // read and nothing is changed.
                 auto& m = const_cast<ModelData&>(s.Model());
                 return ValueOf(m, k, IndexOf(m, k, symbol));
             })
        .def("_set",
             [](ModelSession& s, const std::string& kind, const std::string& symbol, double value) {
                 // NaN and the infinities are refused before the lookup, so a rejected value
                 // leaves the model untouched.
                 if (!std::isfinite(value)) throw py::value_error(symbol + ": the value must be a finite number");
                 const TSymbolKind k = KindOf(kind);
                 ValueOf(s.Model(), k, IndexOf(s.Model(), k, symbol)) = value;
             })
        .def("_driver_rows",
             [](const ModelSession& s) {
                 const DriverTable& t = s.Drivers();
                 const auto rows = static_cast<py::ssize_t>(t.RowCount());
                 std::vector<double> all;
                 // One time and driverCount values per row, the layout TableOf reads, so the array
                 // can be edited in Python and handed back to _set_driver_rows.
                 all.reserve(t.RowCount() * (static_cast<std::size_t>(t.driverCount) + 1));
                 for (std::size_t r = 0; r < t.RowCount(); ++r) {
                     all.push_back(t.times[r]);
                     all.insert(all.end(), t.Row(r), t.Row(r) + t.driverCount);
                 }
                 return ArrayOf(std::move(all), {rows, static_cast<py::ssize_t>(t.driverCount) + 1});
             })
        .def("_set_driver_rows", [](ModelSession& s, const py::object& rows) {
            s.SetDrivers(TableOf(rows, DriversInMemory));
        })
        .def("_output_symbols", &ModelSession::OutputSymbols)
        .def(
            "save_parameters",
            [](const ModelSession& s, const py::object& path) { s.SaveParameters(PathText(path)); }, py::arg("path"),
            "Writes the parameters and the states' initial values as a parameter file.")
        .def(
            "_run",
            [](const ModelSession& s, const py::object& start, const py::object& stop, const py::object& columns,
               const py::kwargs& options) {
                // The options and columns are Python objects, so they are turned into C++ values
                // while the GIL is still held.
                const RunSettings settings = RunSettingsOf(start, stop, options);
                const std::vector<std::string> kept = ColumnsOf(columns);
                // Python code may change the simulation while the run goes on without the GIL.
                const ModelSession copy(s);
                RunTable table;
                // The function must touch no Python object, as it runs without the GIL; it uses
                // the copy, the settings and the kept names, and leaves its result in table.
                RunReleasingGil([&](std::stop_token token) { table = copy.Run(settings, kept, token); });
                return ResultOf(std::move(table));
            },
            py::arg("start") = py::none(), py::arg("stop") = py::none(), py::arg("columns") = py::none());
    module.attr("RUN_OPTIONS") = py::tuple(py::cast(RunOptionNames()));
}

}  // namespace fex::python

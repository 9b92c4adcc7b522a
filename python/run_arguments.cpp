/*
 * Turns Python arguments into RunSettings and column lists, refusing wrong types with TypeError
 * and wrong values with ValueError. RunSettingsOf looks each keyword up in the Options table,
 * whose kind picks both the check and the field to set; WholeOf and RealOf do the shared checking.
 * An argument given as None leaves its setting as it was. A new option of an existing kind needs
 * only a row in the table, which RunOptionNames also reads.
 */
#include "python/run_arguments.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace fex::python {

namespace py = pybind11;

namespace {

enum class Kind { Whole, Time, Real, Percent, Flag };

// The kind decides which member pointer is followed: whole for Whole and Time, real for Real and
// Percent, flag for Flag. The others stay null, so a row whose kind and pointer disagree would
// write through a null member pointer.
struct Option {
    const char* name;
    Kind kind;
    std::optional<std::int64_t> RunSettings::*whole = nullptr;
    std::optional<double> RunSettings::*real = nullptr;
    bool RunSettings::*flag = nullptr;
};

const Option Options[] = {
    {"time_step", Kind::Real, nullptr, &RunSettings::timeStep},
    {"discrete_step", Kind::Real, nullptr, &RunSettings::discreteStep},
    {"output_step", Kind::Real, nullptr, &RunSettings::outputStep},
    {"output_offset", Kind::Time, &RunSettings::outputOffset},
    {"error_mult", Kind::Whole, &RunSettings::errorMult},
    {"repeat_drivers", Kind::Whole, &RunSettings::repeatDrivers},
    {"reset_states", Kind::Whole, &RunSettings::resetStates},
    {"steady_state", Kind::Percent, nullptr, &RunSettings::steadyState},
    {"check_time", Kind::Whole, &RunSettings::checkTime},
    {"end_only", Kind::Flag, nullptr, nullptr, &RunSettings::endOnly},
    {"hold_states", Kind::Flag, nullptr, nullptr, &RunSettings::holdStates},
};

// Python's bool is a kind of int, so True would otherwise pass as 1. Integers outside 64 bits,
// such as 2**63, fail the cast and become a ValueError. Negative numbers are refused here only for
// start, stop and the Time options.
std::int64_t WholeOf(const std::string& name, const py::handle& value, bool atLeastZero) {
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value)) {
        throw py::type_error(name + " takes a whole number");
    }
    std::int64_t whole = 0;
    try {
        whole = value.cast<std::int64_t>();
    } catch (const py::cast_error&) {
        throw py::value_error(name + " is beyond the model's whole numbers");
    }
    if (atLeastZero && whole < 0) throw py::value_error(name + " takes a whole number of at least 0");
    return whole;
}

double RealOf(const std::string& name, const py::handle& value) {
    if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value))) {
        throw py::type_error(name + " takes a number");
    }
    const double real = value.cast<double>();
    if (!std::isfinite(real)) throw py::value_error(name + " must be a finite number");
    return real;
}

}  // namespace

RunSettings RunSettingsOf(const py::object& start, const py::object& stop, const py::kwargs& options) {
    RunSettings settings;
    if (!start.is_none()) settings.start = WholeOf("start", start, true);
    if (!stop.is_none()) settings.stop = WholeOf("stop", stop, true);
    for (const auto& [key, value] : options) {
        const std::string name = py::str(key);
        const Option* option = nullptr;
        for (const Option& o : Options) {
            if (name == o.name) option = &o;
        }
        // The name is checked before the value, so a misspelt option raises even when it is None.
        if (option == nullptr) throw py::type_error("unknown run option '" + name + "'");
        if (value.is_none()) continue;
        switch (option->kind) {
            case Kind::Whole: settings.*(option->whole) = WholeOf(name, value, false); break;
            case Kind::Time: settings.*(option->whole) = WholeOf(name, value, true); break;
            case Kind::Real: settings.*(option->real) = RealOf(name, value); break;
            case Kind::Percent: {
                const double percent = RealOf(name, value);
                if (percent < 0.0) throw py::value_error(name + " takes a percentage of at least 0");
                settings.*(option->real) = percent;
                break;
            }
            case Kind::Flag:
                if (!py::isinstance<py::bool_>(value)) throw py::type_error(name + " takes True or False");
                settings.*(option->flag) = value.cast<bool>();
                break;
        }
    }
    // Tests whether the options were given, not their values: steady_state=0 still needs
    // check_time, and check_time=0 satisfies it.
    if (settings.steadyState && !settings.checkTime) throw py::value_error("steady_state needs check_time");
    return settings;
}

const std::vector<std::string>& RunOptionNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Option& o : Options) all.emplace_back(o.name);
        return all;
    }();
    return names;
}

std::vector<std::string> ColumnsOf(const py::object& columns) {
    if (columns.is_none()) return {};
    // A string is iterable too: "CO2" would turn into the columns C, O and 2.
    if (py::isinstance<py::str>(columns)) throw py::type_error("columns takes a list of symbols, not one string");
    std::vector<std::string> symbols;
    for (const py::handle& c : columns) {
        if (!py::isinstance<py::str>(c)) throw py::type_error("columns takes symbols as strings");
        const std::string symbol = c.cast<std::string>();
        if (symbol == "time") throw py::value_error("\"time\" is always kept; columns names the others");
        symbols.push_back(symbol);
    }
    // An empty result already stands for all columns, so an empty list could not be told apart
    // from None and is refused.
    if (symbols.empty()) throw py::value_error("columns is empty: give None for all of the output file's columns");
    return symbols;
}

}  // namespace fex::python

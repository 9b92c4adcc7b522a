/*
 * Exposes `_run_many` to Python: it turns a table of inputs into ensemble members, runs them and
 * packs their rows into one three-dimensional array. Arguments are checked and copied into plain
 * C++ data while the GIL is held, RunEnsemble works on that data with the GIL released, and the
 * Python results are built once it is held again. The member index links these stages: row i of
 * `values`, members[i], rows[i] and results[i] belong to the same member. Bad input found by the
 * checks raises before a member has run.
 */
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/ensemble.h"
#include "model/calculate.h"
#include "python/bindings.h"
#include "python/model_session.h"
#include "python/numpy_tables.h"
#include "python/run_arguments.h"

namespace fex::python {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Relies on FindSymbolIndex throwing for a symbol it cannot find; the index itself is not needed.
// An error of the core is read as absence, while other exceptions pass through.
bool Has(const ModelData& m, TSymbolKind kind, const std::string& symbol) {
    try {
        FindSymbolIndex(m, kind, symbol);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Stays empty for a member whose rows were not taken out, which then shows as NaN throughout the
// result. Otherwise values holds times.size() times the number of kept columns.
struct MemberRows {
    std::vector<double> times;
    std::vector<double> values;  // row after row
};

const char* RunManyDoc = R"(Runs one member per row of `values` on a pool of `threads` threads, the GIL released.

`symbols` names the parameters (or states, for their initial values) that the columns of
`values` (members x symbols) set; everything else is the simulation's. Returns an
Ensemble: values (members, times, columns), NaN past the end of a member that failed or
was cancelled; time; status ("completed", "failed", "cancelled") and messages per member.
Results do not depend on the number of threads. Ctrl-C cancels the members still running
and raises KeyboardInterrupt.)";

}  // namespace

void BindEnsemble(py::module_& module) {
    module.def(
        "_run_many",
        [](const ModelSession& session, const std::vector<std::string>& symbols, const py::object& valuesObject,
           const py::object& start, const py::object& stop, const py::object& columns, unsigned threads,
           const py::kwargs& options) {
            // ensure converts lists and integer arrays to contiguous doubles, and gives an empty
            // handle instead of raising when it cannot, hence the test. The dimension count is
            // checked before shape(1), which a one-dimensional array does not have.
            const auto values = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(valuesObject);
            if (!values) throw py::type_error("values is an array of numbers (members x symbols)");
            if (values.ndim() != 2) throw py::value_error("values has one row per member and one column per symbol");
            if (static_cast<std::size_t>(values.shape(1)) != symbols.size()) {
                throw py::value_error("values has " + std::to_string(values.shape(1)) + " columns for " +
                                      std::to_string(symbols.size()) + " symbols");
            }
            const RunSettings settings = RunSettingsOf(start, stop, options);
            std::vector<std::string> kept = ColumnsOf(columns);
            const ModelSession copy(session);
            std::vector<std::string> warnings;
            const std::unique_ptr<Simulation> base = copy.Prepared(settings, warnings);
            const ModelData& m = base->model;
            // Empty can only mean that None was given, since ColumnsOf refuses an empty list.
            if (kept.empty()) kept = copy.OutputSymbols();
            for (const std::string& symbol : kept) CheckColumnSymbol(m, symbol);

            std::vector<std::string> params;
            std::vector<std::string> states;
            std::vector<bool> isParam;
            // Splits the symbols into parameters and states, keeping their order within each
            // group; a name found in both kinds counts as a parameter. isParam remembers the
            // choice per column so that the rows are split alike: with symbols rate, mass, loss
            // and mass a state, the row 0.5, 10, 2 becomes params 0.5, 2 and states 10.
            // EnsembleLayout gets the names in that same order, so names and numbers must stay in
            // step.
            for (std::size_t k = 0; k < symbols.size(); ++k) {
                for (std::size_t j = 0; j < k; ++j) {
                    if (symbols[j] == symbols[k]) throw py::value_error("symbol \"" + symbols[k] + "\" is given twice");
                }
                if (Has(m, skParam, symbols[k])) {
                    params.push_back(symbols[k]);
                    isParam.push_back(true);
                } else if (Has(m, skState, symbols[k])) {
                    states.push_back(symbols[k]);
                    isParam.push_back(false);
                } else {
                    throw py::key_error("the model has no parameter or state \"" + symbols[k] + "\"");
                }
            }
            const auto view = values.unchecked<2>();
            std::vector<EnsembleMember> members(static_cast<std::size_t>(values.shape(0)));
            for (std::size_t i = 0; i < members.size(); ++i) {
                for (std::size_t k = 0; k < symbols.size(); ++k) {
                    const double v = view(static_cast<py::ssize_t>(i), static_cast<py::ssize_t>(k));
                    if (!std::isfinite(v)) {
                        throw py::value_error("member " + std::to_string(i) + ", " + symbols[k] +
                                              ": the value must be a finite number");
                    }
                    (isParam[k] ? members[i].params : members[i].states).push_back(v);
                }
            }
            const EnsembleLayout layout(m, params, states);

            // Sized before the run, so that memberEnded writes member k's rows to an element of
            // its own and the vector does not move while the pool works.
            std::vector<MemberRows> rows(members.size());
            std::vector<MemberResult> results;
            RunReleasingGil([&](std::stop_token token) {
                EnsembleOptions ensemble;
                ensemble.threads = threads;
                ensemble.stop = token;
                // Each member's rows are taken out as it ends, so that only one copy is held.
                ensemble.memberEnded = [&rows](std::size_t k, MemberResult& result) {
                    const MemoryTable& t = result.table;
                    MemberRows& out = rows[k];
                    out.times.resize(t.RowCount());
                    out.values.resize(t.RowCount() * t.ColumnCount());
                    for (std::size_t r = 0; r < t.RowCount(); ++r) {
                        out.times[r] = t.Time(r);
                        for (std::size_t c = 0; c < t.ColumnCount(); ++c) out.values[r * t.ColumnCount() + c] = t.Value(r, c);
                    }
                    result.table = MemoryTable();
                };
                results = RunEnsemble(m, base->variant, layout, members, kept, ensemble);
            });

            // The longest member's times serve as the time axis of the whole result; on a tie the
            // first one is kept. Without members there is no rows[0] to read, so the axis is
            // empty.
            std::size_t longest = 0;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                if (rows[k].times.size() > rows[longest].times.size()) longest = k;
            }
            const std::size_t times = rows.empty() ? 0 : rows[longest].times.size();
            const std::size_t count = kept.size();
            // Shorter members keep NaN after their last row. With 3 columns and a longest member
            // of 10 rows, member 1 starts at 1 * 10 * 3 = 30; if it stopped after 4 rows, elements
            // 30 to 41 are filled and 42 to 59 stay NaN.
            std::vector<double> all(rows.size() * times * count, NaN);
            py::list status;
            py::list messages;
            for (std::size_t k = 0; k < rows.size(); ++k) {
                std::copy(rows[k].values.begin(), rows[k].values.end(), all.begin() + static_cast<std::ptrdiff_t>(k * times * count));
                const MemberStatus s = results[k].status;
                status.append(s == MemberStatus::Completed ? "completed" : s == MemberStatus::Failed ? "failed" : "cancelled");
                messages.append(results[k].error);
            }
            py::dict result;
            result["values"] = ArrayOf(std::move(all), {static_cast<py::ssize_t>(rows.size()),
                                                        static_cast<py::ssize_t>(times), static_cast<py::ssize_t>(count)});
            result["time"] = ArrayOf(rows.empty() ? std::vector<double>{} : std::move(rows[longest].times));
            result["columns"] = py::cast(kept);
            result["status"] = status;
            result["messages"] = messages;
            result["warnings"] = py::cast(warnings);
            return result;
        },
        py::arg("simulation"), py::arg("symbols"), py::arg("values"), py::arg("start") = py::none(),
        py::arg("stop") = py::none(), py::arg("columns") = py::none(), py::arg("threads") = 0u, RunManyDoc);
}

}  // namespace fex::python

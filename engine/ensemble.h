#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/row_destination.h"
#include "equations/process_equations.h"
#include "model/stypes.h"

namespace fex {

// Where an ensemble's members put their own values: the parameters and the initial states
// they vary, each looked up once for the whole ensemble. Made against the model the
// ensemble copies (or one defined alike); a default one varies nothing.
class EnsembleLayout {
public:
    EnsembleLayout() = default;
    // Raises the lookup's Exception, naming the symbol, for the first symbol the model lacks.
    EnsembleLayout(const ModelData& model, const std::vector<std::string>& params,
                   const std::vector<std::string>& states = {});

    const std::vector<int>& ParamIndices() const { return params_; }
    const std::vector<int>& StateIndices() const { return states_; }

private:
    std::vector<int> params_;
    std::vector<int> states_;
};

// One member of an ensemble: the base setup with its own values for the layout's parameters
// and states, in the layout's order, and, if given, its own driver file.
struct EnsembleMember {
    std::vector<double> params;
    std::vector<double> states;
    std::string driverFile;  // empty: the base's
};

enum class MemberStatus { Completed, Failed, Cancelled };

struct MemberResult {
    MemberStatus status = MemberStatus::Cancelled;
    std::string error;  // the run's message when it failed
    MemoryTable table;  // the kept columns at the output times, as far as the run came
    // The states at the end of the run (states marked Reset back at their start values, as
    // after any run).
    std::vector<double> finalStates;
};

struct EnsembleOptions {
    // Worker threads; 0 takes one per processor. Never more than there are members.
    unsigned threads = 0;
    // After each member has ended, with the number ended so far and the total. Called from
    // the worker threads, one call at a time; it must not throw.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // As each member ends, before `progress`, with its place in `members` and its result,
    // so that a caller can keep what it needs at once (and may release the kept columns).
    // Called from the worker threads, one call at a time; it must not throw.
    std::function<void(std::size_t member, MemberResult& result)> memberEnded;
    // A stop request ends the running members after their current step and starts no more;
    // their results say Cancelled.
    std::stop_token stop;
};

// The rows a run of `model` keeps at most (for reserving them), or 0 when that is not
// known beforehand or beyond ten million.
std::size_t ExpectedRows(const ModelData& model);

// Runs every member from a copy of `base` (a model set up for a run: defined, parameters and
// states loaded, times, options and driver file set) in `variant`, with its values put where
// `layout` says, keeping `columns` (by symbol) in memory at the output times. No file but the
// driver files is touched. Results come in the order of `members` and do not depend on the
// number of threads or the order in which the members ran. A member whose values do not fit
// the layout (or a layout that does not fit `base`) raises std::invalid_argument before any
// member runs; an error of one member's run (a failed run, a floating-point fault) ends that
// member only and is kept in its result.
std::vector<MemberResult> RunEnsemble(const ModelData& base, BuildVariant variant, const EnsembleLayout& layout,
                                      const std::vector<EnsembleMember>& members,
                                      const std::vector<std::string>& columns, const EnsembleOptions& options = {});

}  // namespace fex

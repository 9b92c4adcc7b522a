#pragma once

#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/row_destination.h"
#include "equations/process_equations.h"
#include "model/stypes.h"

namespace fex {

// One member of an ensemble: the base setup with its own parameter values and, if given,
// its own initial state values (both by symbol) and its own driver file.
struct EnsembleMember {
    std::vector<std::pair<std::string, double>> params;
    std::vector<std::pair<std::string, double>> states;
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

// Runs every member from a copy of `base` (a model set up for a run: defined, parameters and
// states loaded, times, options and driver file set) in `variant`, keeping `columns` (by
// symbol) in memory at the output times. No file but the driver files is touched. Results
// come in the order of `members` and do not depend on the number of threads or the order in
// which the members ran. An error of one member (a failed run, a floating-point fault, an
// unknown symbol) ends that member only and is kept in its result.
std::vector<MemberResult> RunEnsemble(const ModelData& base, BuildVariant variant,
                                      const std::vector<EnsembleMember>& members,
                                      const std::vector<std::string>& columns, const EnsembleOptions& options = {});

}  // namespace fex

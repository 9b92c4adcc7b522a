/*
 * Runs many variations of one base model in parallel. A layout turns symbols into array indices
 * once, and each member then brings only the values for those places. RunEnsemble checks that
 * everything fits, prepares a result slot per member and starts threads that draw member numbers
 * from a shared counter. Every member has a simulation of its own and writes to its own slot, so
 * only the reporting needs a lock. A member that fails leaves its message in its slot and the
 * others go on.
 */
#include "engine/ensemble.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/run_controller.h"
#include "engine/simulation.h"
#include "model/calculate.h"

namespace fex {

namespace {

// Lets a stop request reach a run that is already under way, through the same question the engine
// puts to any host.
class MemberHost : public RunHost {
public:
    explicit MemberHost(std::stop_token stop) : stop_(std::move(stop)) {}
    bool Interactive() const override { return false; }
    bool StopRequested() const override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

// A missing driver file also fails the run, whose error is the member's message.
class SilentDriverNotifier : public DriverFileNotifier {
public:
    void DriverFileMissing(const std::string&) override {}
};

// The base is copied first and the member's values are laid over the copy, so the base stays
// unchanged for the other threads reading it.
void RunMember(const ModelData& base, BuildVariant variant, const EnsembleLayout& layout,
               const EnsembleMember& member, const std::stop_token& stop, MemberResult& result) {
    auto sim = std::make_unique<Simulation>();
    ModelData& m = sim->model;
    m = base;
    sim->variant = variant;
    // The reader's rows lie outside the model data, so the copy above does not reach them and they
    // are set separately.
    sim->driver.PrevRow = m.DriverVars;
    sim->driver.NextRow = m.DriverVars;
    SilentDriverNotifier notifier;
    sim->driver.Notifier = &notifier;
    // The table belongs to the result and not to the simulation, so it is still there when the
    // simulation is gone.
    sim->rows = &result.table;
    MemberHost host(stop);
    const std::vector<int>& params = layout.ParamIndices();
    const std::vector<int>& states = layout.StateIndices();
    // Value k of the member goes to the k-th index of the layout; CheckFits has made sure that
    // both lists are equally long.
    for (std::size_t k = 0; k < params.size(); ++k) m.ParamVars[params[k]].Value = member.params[k];
    for (std::size_t k = 0; k < states.size(); ++k) m.StateVars[states[k]].Value = member.states[k];
    // An empty name keeps the driver file of the base.
    if (!member.driverFile.empty()) m.DriverFileName = member.driverFile;
    try {
        PerformRun(*sim, host);
        // A stopped run returns without an exception, so the token has to tell the two outcomes
        // apart.
        result.status = stop.stop_requested() ? MemberStatus::Cancelled : MemberStatus::Completed;
    } catch (const std::exception& e) {
        result.status = MemberStatus::Failed;
        result.error = e.what();
    } catch (...) {
        // No exception may leave the thread's function, as that would end the whole program.
        result.status = MemberStatus::Failed;
        result.error = "Unknown error";
    }
    // States count from 1 and element 0 stays 0, so 3 states make 4 elements. This is filled in
    // after a failed or cancelled run too.
    result.finalStates.assign(static_cast<std::size_t>(std::max(0, m.ModelDef.NumStates)) + 1, 0.0);
    for (int i = 1; i <= m.ModelDef.NumStates; ++i)
        result.finalStates[static_cast<std::size_t>(i)] = m.StateVars[i].Value;
}

// A layout made against another model could write past the arrays of this one.
void CheckFits(const ModelData& base, const EnsembleLayout& layout, const std::vector<EnsembleMember>& members) {
    // Model indices start at 1, so 0 is out of range and the count itself is within it.
    const auto within = [](const std::vector<int>& indices, int count) {
        return std::all_of(indices.begin(), indices.end(), [count](int i) { return i >= 1 && i <= count; });
    };
    if (!within(layout.ParamIndices(), base.ModelDef.NumParams) ||
        !within(layout.StateIndices(), base.ModelDef.NumStates)) {
        throw std::invalid_argument("the ensemble's layout does not fit its model");
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        if (members[k].params.size() != layout.ParamIndices().size() ||
            members[k].states.size() != layout.StateIndices().size()) {
            throw std::invalid_argument("ensemble member " + std::to_string(k) + " has " +
                                        std::to_string(members[k].params.size()) + " parameter and " +
                                        std::to_string(members[k].states.size()) + " state values for a layout of " +
                                        std::to_string(layout.ParamIndices().size()) + " and " +
                                        std::to_string(layout.StateIndices().size()));
        }
    }
}

// Keeps the order of the symbols, which is also the order a member's values must have.
std::vector<int> IndicesOf(const ModelData& model, TSymbolKind kind, const std::vector<std::string>& symbols) {
    std::vector<int> indices;
    indices.reserve(symbols.size());
    for (const std::string& symbol : symbols) indices.push_back(FindSymbolIndex(model, kind, symbol));
    return indices;
}

}  // namespace

std::size_t ExpectedRows(const ModelData& m) {
    const TRunOptions& o = m.RunOptions;
    if (o.OutputEndOnly) return 1;
    // Times 1 to 365 with an output step of 1 give 365 / 1 + 2 = 367.
    const double rows = (m.StopTime - m.StartTime + 1.0) / o.OutputStep + 2.0;
    // An output step of 0 makes the quotient infinite; such a value, a NaN or a huge count becomes
    // 0 instead of going through a cast that cannot hold it.
    return rows > 0.0 && rows < 1e7 ? static_cast<std::size_t>(rows) : 0;
}

EnsembleLayout::EnsembleLayout(const ModelData& model, const std::vector<std::string>& params,
                               const std::vector<std::string>& states)
    : params_(IndicesOf(model, skParam, params)), states_(IndicesOf(model, skState, states)) {}

std::vector<MemberResult> RunEnsemble(const ModelData& base, BuildVariant variant, const EnsembleLayout& layout,
                                      const std::vector<EnsembleMember>& members,
                                      const std::vector<std::string>& columns, const EnsembleOptions& options) {
    CheckFits(base, layout, members);
    const std::size_t total = members.size();
    std::vector<MemberResult> results;
    results.reserve(total);
    const std::size_t rows = ExpectedRows(base);
    // Slots start as Cancelled, so a member that no thread took before a stop already has the
    // right status. All slots exist before the threads start, so none moves while in use.
    for (std::size_t k = 0; k < total; ++k)
        results.push_back(MemberResult{MemberStatus::Cancelled, {}, MemoryTable(columns, rows), {}});
    if (total == 0) return results;

    // hardware_concurrency may return 0 when the number is unknown, hence the minimum of 1. The
    // next line then limits 8 threads for 3 members to 3.
    unsigned threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, total));

    std::atomic<std::size_t> next{0};
    std::size_t done = 0;
    std::mutex progressMutex;
    const auto work = [&] {
        for (;;) {
            if (options.stop.stop_requested()) return;
            // The atomic increment hands each number to exactly one thread.
            const std::size_t k = next.fetch_add(1);
            if (k >= total) return;
            RunMember(base, variant, layout, members[k], options.stop, results[k]);
            // Callbacks run on the worker threads but one at a time, in the order members finish,
            // and progress sees done rise by 1 each time. They must not throw, since the exception
            // would leave the thread's function.
            std::lock_guard lock(progressMutex);
            if (options.memberEnded) options.memberEnded(k, results[k]);
            ++done;
            if (options.progress) options.progress(done, total);
        }
    };
    {
        // The jthreads join when this block ends, so the results are complete before they are
        // returned and the locals captured by reference outlive every worker.
        std::vector<std::jthread> pool;
        pool.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
    }
    return results;
}

}  // namespace fex

/*
 * Minimises an objective within bounds by running an NLopt algorithm from one or more starting
 * points. The optimiser works on the unit box; Scaling turns its points into parameter values
 * before the objective sees them. Each evaluation that returns is appended to one trace shared by
 * all starts, and both the remaining budget and the best points are read back from that trace.
 * Starts run one after another, because each one's budget depends on how many evaluations the
 * earlier ones used.
 */
#include "study/calibration.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include <nlopt.hpp>

#include "study/sample_designs.h"

namespace fex::study {

std::string_view CalibrationAlgorithmName(CalibrationAlgorithm a) {
    switch (a) {
        case CalibrationAlgorithm::NelderMead: return "neldermead";
        case CalibrationAlgorithm::Bobyqa: return "bobyqa";
        case CalibrationAlgorithm::Crs2: return "crs2";
        case CalibrationAlgorithm::Isres: return "isres";
    }
    return "bobyqa";
}

namespace {

// The LN_ algorithms search locally and the GN_ ones globally; neither kind uses derivatives,
// which is why Evaluate can ignore its gradient argument.
nlopt::algorithm NloptAlgorithm(CalibrationAlgorithm a) {
    switch (a) {
        case CalibrationAlgorithm::NelderMead: return nlopt::LN_NELDERMEAD;
        case CalibrationAlgorithm::Bobyqa: return nlopt::LN_BOBYQA;
        case CalibrationAlgorithm::Crs2: return nlopt::GN_CRS2_LM;
        case CalibrationAlgorithm::Isres: return nlopt::GN_ISRES;
    }
    return nlopt::LN_BOBYQA;
}

std::string Outcome(nlopt::result r) {
    switch (r) {
        case nlopt::SUCCESS: return "success";
        case nlopt::STOPVAL_REACHED: return "objective target reached";
        case nlopt::FTOL_REACHED: return "objective tolerance reached";
        case nlopt::XTOL_REACHED: return "parameter tolerance reached";
        case nlopt::MAXEVAL_REACHED: return "evaluation budget used";
        case nlopt::MAXTIME_REACHED: return "time limit reached";
        case nlopt::ROUNDOFF_LIMITED: return "limited by rounding";
        case nlopt::FORCED_STOP: return "stopped";
        case nlopt::INVALID_ARGS: return "invalid arguments";
        case nlopt::OUT_OF_MEMORY: return "out of memory";
        case nlopt::FAILURE: return "failed";
        default: return "ended with code " + std::to_string(static_cast<int>(r));
    }
}

// Every parameter is searched on 0..1 (of its value or of its logarithm), so that steps,
// tolerances and the global methods' populations mean the same for all of them.
class Scaling {
public:
    // Empty logScale means that no parameter is logarithmic, and an empty start is accepted too;
    // otherwise their lengths must equal that of the bounds.
    explicit Scaling(const CalibrationSettings& s) {
        const std::size_t n = s.lower.size();
        if (s.upper.size() != n || (!s.logScale.empty() && s.logScale.size() != n) ||
            (!s.start.empty() && s.start.size() != n)) {
            throw std::invalid_argument("calibration settings of different lengths");
        }
        for (std::size_t i = 0; i < n; ++i) {
            const bool log = !s.logScale.empty() && s.logScale[i];
            // Written as a negation so that a NaN bound is refused as well.
            if (!(s.lower[i] < s.upper[i])) throw std::invalid_argument("calibration bounds must have min < max");
            if (log && s.lower[i] <= 0.0) throw std::invalid_argument("log scaling needs bounds above 0");
            log_.push_back(log);
            lo_.push_back(log ? std::log(s.lower[i]) : s.lower[i]);
            hi_.push_back(log ? std::log(s.upper[i]) : s.upper[i]);
            lower_.push_back(s.lower[i]);
            upper_.push_back(s.upper[i]);
        }
    }
    // With log bounds 0.01 and 100, z = 0.5 gives exp(0) = 1. The clamp is needed because
    // exp(log(bound)) can round to just outside the bound.
    void ToValues(const std::vector<double>& z, std::vector<double>& x) const {
        x.resize(z.size());
        for (std::size_t i = 0; i < z.size(); ++i) {
            const double t = lo_[i] + z[i] * (hi_[i] - lo_[i]);
            x[i] = std::clamp(log_[i] ? std::exp(t) : t, lower_[i], upper_[i]);
        }
    }
    // The inverse of ToValues for points within the bounds. A start outside them moves to the
    // nearest bound; on a log scale a value of 0 becomes minus infinity and lands on the lower
    // one.
    std::vector<double> ToUnit(const std::vector<double>& x) const {
        std::vector<double> z(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            const double t = log_[i] ? std::log(x[i]) : x[i];
            z[i] = std::clamp((t - lo_[i]) / (hi_[i] - lo_[i]), 0.0, 1.0);
        }
        return z;
    }

private:
    std::vector<bool> log_;
    std::vector<double> lo_, hi_, lower_, upper_;
};

// What Evaluate needs during one start, reached through the optimiser's untyped data pointer. It
// owns neither the objective, the scaling nor the trace, so these must outlive the run.
struct StartContext {
    const MemberFunction* objective;
    const Scaling* scaling;
    std::size_t start;
    std::vector<CalibrationTraceEntry>* trace;
    std::vector<double> values;
    std::exception_ptr error;
};

// The value handed to the optimiser is the one stored in the trace, so the two cannot disagree. An
// evaluation that throws leaves no trace entry.
double Evaluate(unsigned n, const double* z, double* /*gradient*/, void* data) {
    auto& c = *static_cast<StartContext*>(data);
    c.scaling->ToValues(std::vector<double>(z, z + n), c.values);
    MemberResult r;
    try {
        r = (*c.objective)(c.values);
    } catch (...) {
        // The library's wrapper would turn the exception into a bare failure code.
        c.error = std::current_exception();
        throw nlopt::forced_stop();
    }
    // The objective begins at infinity and is replaced only by a finite first value, so each other
    // outcome keeps the search away from that point.
    CalibrationTraceEntry entry{c.start, c.values, std::numeric_limits<double>::infinity(), r.error};
    if (!r.Failed()) {
        if (r.values.empty()) {
            entry.error = "the objective gave no value";
        } else if (!std::isfinite(r.values[0])) {
            entry.error = "the objective is not finite";
        } else {
            entry.objective = r.values[0];
        }
    }
    c.trace->push_back(std::move(entry));
    return c.trace->back().objective;
}

}  // namespace

CalibrationResult Calibrate(const MemberFunction& objective, const CalibrationSettings& settings) {
    const Scaling scaling(settings);
    const std::size_t n = settings.lower.size();
    if (n == 0) throw std::invalid_argument("nothing to calibrate");
    if (settings.starts == 0) throw std::invalid_argument("at least one start needed");

    std::vector<std::vector<double>> initial;
    // The middle is taken in scaled coordinates: for a log parameter between 1 and 100 it is 10,
    // not 50.5.
    initial.push_back(settings.start.empty() ? std::vector<double>(n, 0.5) : scaling.ToUnit(settings.start));
    if (settings.starts > 1) {
        for (auto& z : LatinHypercube(settings.starts - 1, n, settings.seed)) initial.push_back(std::move(z));
    }

    CalibrationResult result;
    result.bestObjective = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < settings.starts; ++s) {
        const std::size_t used = result.trace.size();
        // The comparison keeps the unsigned subtraction from wrapping around if the evaluations
        // made exceed the budget.
        const std::size_t left = settings.maxEvaluations > used ? settings.maxEvaluations - used : 0;
        // What a start leaves unused passes to the later ones: of 1000 evaluations for 3 starts
        // the first may use 333; if it stops after 100, the second gets 900 / 2 = 450.
        const std::size_t budget = left / (settings.starts - s);
        CalibrationStart outcome;
        scaling.ToValues(initial[s], outcome.initial);
        outcome.bestObjective = std::numeric_limits<double>::infinity();
        // NLopt takes an evaluation limit of 0 as no limit, so such a start must not run. It is
        // still recorded, which keeps the index in `starts` equal to the start number.
        if (budget == 0) {
            outcome.outcome = "no evaluations left";
            result.starts.push_back(std::move(outcome));
            continue;
        }

        nlopt::opt opt(NloptAlgorithm(settings.algorithm), static_cast<unsigned>(n));
        opt.set_lower_bounds(std::vector<double>(n, 0.0));
        opt.set_upper_bounds(std::vector<double>(n, 1.0));
        opt.set_maxeval(static_cast<int>(budget));
        opt.set_xtol_rel(settings.xTolerance);
        opt.set_ftol_rel(settings.fTolerance);
        // The two local methods begin with a step of a tenth of each parameter's scaled range.
        if (settings.algorithm == CalibrationAlgorithm::NelderMead || settings.algorithm == CalibrationAlgorithm::Bobyqa) {
            opt.set_initial_step(0.1);
        }
        // The optimiser keeps only the address of this context, which therefore has to live until
        // optimize returns.
        StartContext context{&objective, &scaling, s, &result.trace, {}, nullptr};
        opt.set_min_objective(Evaluate, &context);
        // The global methods draw from the library's own generator; seeding it per start
        // makes the sequence of points a function of the seed and the answers only.
        nlopt::srand(settings.seed + s);

        // A copy, since optimize overwrites its argument with the point it ends on.
        std::vector<double> z = initial[s];
        double best = std::numeric_limits<double>::infinity();
        nlopt::result code;
        try {
            code = opt.optimize(z, best);
        } catch (const nlopt::forced_stop&) {
            // An exception from the objective ends the whole calibration and reaches the caller as
            // it was thrown.
            if (context.error) std::rethrow_exception(context.error);
            code = nlopt::FORCED_STOP;
        } catch (const nlopt::roundoff_limited&) {
            code = nlopt::ROUNDOFF_LIMITED;
        } catch (const std::runtime_error&) {
            // The two handlers above must come first, as their types derive from runtime_error.
            // Exceptions of other kinds, such as invalid_argument, pass on to the caller.
            code = nlopt::FAILURE;
        }
        outcome.evaluations = result.trace.size() - used;
        outcome.outcome = Outcome(code);
        // The best point is taken from the trace rather than from the optimiser, which
        // may end on a failure without reporting the best it saw.
        for (std::size_t e = used; e < result.trace.size(); ++e) {
            // Entries with an error text are passed over. The strict comparison keeps the earliest
            // of equal points.
            if (result.trace[e].error.empty() && (result.trace[e].objective < outcome.bestObjective || outcome.best.empty())) {
                outcome.bestObjective = result.trace[e].objective;
                outcome.best = result.trace[e].parameters;
            }
        }
        // Ties between starts go to the earlier one. A start without a usable evaluation has an
        // empty `best` and cannot replace an earlier result.
        if (!outcome.best.empty() && (result.best.empty() || outcome.bestObjective < result.bestObjective)) {
            result.best = outcome.best;
            result.bestObjective = outcome.bestObjective;
            result.bestStart = s;
        }
        // The move empties `outcome`, so it has to follow the copies into the result above.
        result.starts.push_back(std::move(outcome));
    }
    return result;
}

}  // namespace fex::study

#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <string>
#include <type_traits>

#include "model/exceptions.h"
#include "model/fpfault.h"
#include "model/stypes.h"

namespace fex {

// State vectors of the integrator, 1-based like the model's arrays (slot 0 unused).
using StateVector = std::array<double, MaxStates + 1>;

namespace integrator {

inline constexpr int MaxSteps = 10000;
inline constexpr double EndTolerance = 1e-8;
inline constexpr double ScaleFloor = 1e-30;
inline constexpr double Safety = 0.9;
inline constexpr double ShrinkExponent = -0.1;
inline constexpr double GrowthExponent = -0.2;
inline constexpr double GrowthLimitError = 6e-4;
inline constexpr double MaxGrowth = 4.0;
// The decimal value is part of the results: it is not exactly one fifteenth.
inline constexpr double Correction = 0.06666666;

inline double PowerOf(double value, double exponent) { return std::exp(exponent * std::log(value)); }

// What the fast path runs where a replay tests the fault flags.
struct NoCheck {
    void operator()() const {}
};

struct NoStepHook {
    void operator()() const {}
};

struct NumberedStateName {
    std::string operator()(int i) const { return "y" + std::to_string(i); }
};

}  // namespace integrator

// The integrator works on any system given as a callable
//     void derivs(double t, const StateVector& y, StateVector& dydx)
// that fills dydx[1..n]; the model's StateDerivatives is one such callable. Floating-point
// faults of an evaluation are read from the IEEE flags.

// Scratch vectors of the steps, made once per call of the integrator so that a step
// neither allocates nor clears anything.
struct RKWorkspace {
    StateVector yt{};
    StateVector dyt{};
    StateVector dym{};
    // A trial's states after its two half steps and the derivatives between them: kept
    // apart from the start of the step, which every trial starts from, so that the start
    // need not be copied.
    StateVector yhalves{};
    StateVector dyhalf{};
    StateVector ytemp{};
};

namespace integrator {

// One evaluation of the system; in a replay, the fault flags are tested after each of its
// formulas when the system can take the check itself, else after the evaluation.
template <class Derivs, class Check>
void Evaluate(Derivs& derivs, double t, const StateVector& y, StateVector& dydx, Check& check) {
    if constexpr (std::is_same_v<Check, NoCheck>) {
        derivs(t, y, dydx);
    } else if constexpr (std::invocable<Derivs&, double, const StateVector&, StateVector&, Check&>) {
        derivs(t, y, dydx, check);
    } else {
        derivs(t, y, dydx);
        check();
    }
}

}  // namespace integrator

// One classical fourth-order Runge-Kutta step from x to x + h. yout may be the same
// vector as y or dydx, but none of them one of w's. Faults of the evaluations stay in the
// IEEE flags for the caller; `check` runs after each evaluation and each entry's arithmetic.
template <class Derivs, class Check>
void RKStep(const StateVector& y, const StateVector& dydx, int n, double x, double h, Derivs& derivs,
            StateVector& yout, RKWorkspace& w, Check& check) {
    // The workspace never overlaps the inputs; saying so lets the loops be vectorised.
    double* __restrict yt = w.yt.data();
    double* __restrict dyt = w.dyt.data();
    double* __restrict dym = w.dym.data();
    const double* py = y.data();
    const double* pdydx = dydx.data();
    const double hh = 0.5 * h;
    const double h6 = h / 6.0;
    const double xh = x + hh;
    for (int i = 1; i <= n; ++i) {
        yt[i] = py[i] + hh * pdydx[i];
        check();
    }
    integrator::Evaluate(derivs, xh, w.yt, w.dyt, check);
    for (int i = 1; i <= n; ++i) {
        yt[i] = py[i] + hh * dyt[i];
        check();
    }
    integrator::Evaluate(derivs, xh, w.yt, w.dym, check);
    for (int i = 1; i <= n; ++i) {
        yt[i] = py[i] + h * dym[i];
        dym[i] += dyt[i];
        check();
    }
    integrator::Evaluate(derivs, x + h, w.yt, w.dyt, check);
    for (int i = 1; i <= n; ++i) {
        yout[i] = py[i] + h6 * (pdydx[i] + dyt[i] + 2.0 * dym[i]);
        check();
    }
}

template <class Derivs>
void RKStep(const StateVector& y, const StateVector& dydx, int n, double x, double h, Derivs& derivs,
            StateVector& yout, RKWorkspace& w) {
    integrator::NoCheck none;
    RKStep(y, dydx, n, x, h, derivs, yout, w, none);
}

template <class Derivs>
void RKStep(const StateVector& y, const StateVector& dydx, int n, double x, double h, Derivs& derivs,
            StateVector& yout) {
    RKWorkspace w;
    RKStep(y, dydx, n, x, h, derivs, yout, w);
}

namespace integrator {

// Sub-steps 1 to 8 of one trial of RKQualityControl from xsav with the step h: y ends at
// xsav + h by two half steps (dydx holds the derivatives between them), w.ytemp holds the
// difference to the full step and the scaled error is returned; imax is updated as
// RKQualityControl says. y and dydx must not be ysav or dysav.
template <class Derivs, class Check>
double Trial(const StateVector& ysav, const StateVector& dysav, int n, double xsav, double h, double eps,
             const StateVector& yscal, StateVector& y, StateVector& dydx, double& x, Derivs& derivs, int& imax,
             RKWorkspace& w, Check& check) {
    StateVector& ytemp = w.ytemp;
    const double hh = 0.5 * h;
    RKStep(ysav, dysav, n, xsav, hh, derivs, ytemp, w, check);
    x = xsav + hh;
    Evaluate(derivs, x, ytemp, dydx, check);
    RKStep(ytemp, dydx, n, x, hh, derivs, y, w, check);
    x = xsav + h;
    if (x == xsav) throw EIntStepTooSmall("Step size too small in routine RKQualityControl");
    RKStep(ysav, dysav, n, xsav, h, derivs, ytemp, w, check);
    double errmax = 0.0;
    for (int i = 1; i <= n; ++i) {
        ytemp[i] = y[i] - ytemp[i];
        const double e = std::fabs(ytemp[i] / yscal[i]);
        check();
        if (e > errmax) {
            errmax = e;
            imax = i;
        }
    }
    errmax /= eps;
    check();
    return errmax;
}

}  // namespace integrator

// One accepted step with error control by step doubling. On return y and x are at the end
// of the step, hdid is its size and hnext the size suggested for the next one. imax is
// updated whenever a trial's error estimate finds a larger scaled error (ties keep the
// lower index) and otherwise keeps what it held.
template <class Derivs>
void RKQualityControl(StateVector& y, StateVector& dydx, int n, double& x, double htry, double eps,
                      const StateVector& yscal, double& hdid, double& hnext, Derivs& derivs, int& imax,
                      RKWorkspace& w) {
    using namespace integrator;
    const double xsav = x;
    // Every trial starts from y and dydx as given; they change only once a trial is taken.
    const StateVector& ysav = y;
    const StateVector& dysav = dydx;
    StateVector& yhalves = w.yhalves;
    StateVector& dyhalf = w.dyhalf;
    StateVector& ytemp = w.ytemp;
    double h = htry;
    for (;;) {
        ClearRaisedFloatingPointFaults();
        const int imaxBefore = imax;
        NoCheck none;
        double errmax = Trial(ysav, dysav, n, xsav, h, eps, yscal, yhalves, dyhalf, x, derivs, imax, w, none);
        // Reading the flags stalls the processor, so it is done once per trial rather than
        // after each of its ten evaluations; only a trial that raised several kinds of fault
        // is replayed to learn which came first.
        int raised = RaisedFloatingPointFaults();
        if (SeveralFloatingPointFaults(raised)) {
            ClearFloatingPointFaults();
            FirstFloatingPointFault first;
            int imaxReplay = imaxBefore;
            errmax = Trial(ysav, dysav, n, xsav, h, eps, yscal, yhalves, dyhalf, x, derivs, imaxReplay, w, first);
            if (first.Raised() != 0) raised = first.Raised();
        }
        if (DivisionByZeroAmong(raised)) {
            // Abandoned as if its error were too large, and retried with half the step; its
            // estimate says nothing about the states.
            imax = imaxBefore;
            h *= 0.5;
            continue;
        }
        // Any other fault that came first ends the call.
        ThrowFloatingPointFault(raised);
        if (errmax <= 1.0) {
            hdid = h;
            hnext = errmax <= GrowthLimitError ? MaxGrowth * h : Safety * h * PowerOf(errmax, GrowthExponent);
            break;
        }
        h = Safety * h * PowerOf(errmax, ShrinkExponent);
    }
    for (int i = 1; i <= n; ++i) y[i] = yhalves[i] + Correction * ytemp[i];
    for (int i = 1; i <= n; ++i) dydx[i] = dyhalf[i];
}

template <class Derivs>
void RKQualityControl(StateVector& y, StateVector& dydx, int n, double& x, double htry, double eps,
                      const StateVector& yscal, double& hdid, double& hnext, Derivs& derivs, int& imax) {
    RKWorkspace w;
    RKQualityControl(y, dydx, n, x, htry, eps, yscal, hdid, hnext, derivs, imax, w);
}

// Integrates ystart[1..n] from x1 to x2 (either direction). h is the step to try first;
// on success ystart holds the states at x2 and h the step suggested for the next call.
// beforeStep runs at the start of every step (the model looks its drivers up there);
// stateName(i) names state i in the too-small-step message. On failure ystart and h keep
// their values.
//
// The too-small-step message names the state with the largest scaled error of the latest
// trial that had one; when no trial of this call has found a non-zero scaled error (all
// trials abandoned after divisions by zero, or every error exactly zero), it names state
// 1, as a tie between all states would.
template <class Derivs, class BeforeStep = integrator::NoStepHook,
          class StateName = integrator::NumberedStateName>
    requires std::invocable<Derivs&, double, const StateVector&, StateVector&>
void ODEIntegrator(StateVector& ystart, int n, double& h, double x1, double x2, double eps, double hmin,
                   double errorMult, int& nok, int& nbad, Derivs&& derivs, BeforeStep&& beforeStep = {},
                   StateName&& stateName = {}) {
    using namespace integrator;
    double x = x1;
    double hstep = x2 > x1 ? std::fabs(h) : -std::fabs(h);
    nok = 0;
    nbad = 0;
    int imax = 1;
    StateVector y = ystart;
    StateVector dydx{};
    StateVector yscal{};
    RKWorkspace w;
    for (int step = 1; step <= MaxSteps; ++step) {
        beforeStep();
        const auto startOfStep = [&](auto& check) {
            integrator::Evaluate(derivs, x, y, dydx, check);
            for (int i = 1; i <= n; ++i) {
                const double s = std::fabs(y[i]) > eps ? std::fabs(y[i]) : std::fabs(eps);
                yscal[i] = (std::fabs(hstep * dydx[i]) + s + ScaleFloor) * errorMult;
                check();
            }
        };
        ClearRaisedFloatingPointFaults();
        NoCheck none;
        startOfStep(none);
        int raised = RaisedFloatingPointFaults();
        if (SeveralFloatingPointFaults(raised)) {
            ClearFloatingPointFaults();
            FirstFloatingPointFault first;
            startOfStep(first);
            if (first.Raised() != 0) raised = first.Raised();
        }
        ThrowFloatingPointFault(raised);
        if ((x + hstep - x2) * (x + hstep - x1) > 0.0) hstep = x2 - x;
        double hdid = 0.0;
        double hnext = 0.0;
        RKQualityControl(y, dydx, n, x, hstep, eps, yscal, hdid, hnext, derivs, imax, w);
        if (hdid == hstep) {
            ++nok;
        } else {
            ++nbad;
        }
        if (std::fabs(x - x2) < EndTolerance) {
            ystart = y;
            h = hnext;
            return;
        }
        if (std::fabs(hnext) < hmin) {
            throw EIntStepTooSmall("Step size too small in routine ODEIntegrator. Error caused by state variable, " +
                                   stateName(imax) + ".");
        }
        hstep = hnext;
    }
    throw ETooManySteps("Too many steps in routine ODEIntegrator");
}

struct Simulation;

// The run controller's call: integrates the states of `sim`'s model with the drivers looked
// up at tdrv (GetDriverValues of its driver reader into `drivers` before every step) and the
// error multiplier of its RunOptions.
void ODEIntegrator(Simulation& sim, StateVector& ystart, int n, double& h, double x1, double x2, double tdrv,
                   double eps, double hmin, int& nok, int& nbad, TDriverArray& drivers, const TParamArray& params);

}  // namespace fex

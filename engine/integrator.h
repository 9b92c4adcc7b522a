#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <string>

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

// Scaled error given to a trial abandoned after a division by zero.
inline constexpr double DivisionByZeroError = 2.0;

inline double PowerOf(double value, double exponent) { return std::exp(exponent * std::log(value)); }

// After one evaluation inside a trial step: true when it divided by zero (the trial is
// abandoned and retried with half the step); any other fault ends the whole call.
inline bool TrialDividedByZero() {
    if (DivisionByZeroFlagged()) return true;
    RaiseFloatingPointFaults();
    return false;
}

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

// One classical fourth-order Runge-Kutta step from x to x + h. yout may be the same
// vector as y or dydx. Returns false, leaving yout unspecified, when an evaluation divided
// by zero; other faults are raised.
template <class Derivs>
bool RKStep(const StateVector& y, const StateVector& dydx, int n, double x, double h, Derivs& derivs,
            StateVector& yout) {
    StateVector yt{};
    StateVector dyt{};
    StateVector dym{};
    const double hh = 0.5 * h;
    const double h6 = h / 6.0;
    const double xh = x + hh;
    for (int i = 1; i <= n; ++i) yt[i] = y[i] + hh * dydx[i];
    derivs(xh, yt, dyt);
    if (integrator::TrialDividedByZero()) return false;
    for (int i = 1; i <= n; ++i) yt[i] = y[i] + hh * dyt[i];
    derivs(xh, yt, dym);
    if (integrator::TrialDividedByZero()) return false;
    for (int i = 1; i <= n; ++i) {
        yt[i] = y[i] + h * dym[i];
        dym[i] += dyt[i];
    }
    derivs(x + h, yt, dyt);
    if (integrator::TrialDividedByZero()) return false;
    for (int i = 1; i <= n; ++i) yout[i] = y[i] + h6 * (dydx[i] + dyt[i] + 2.0 * dym[i]);
    return true;
}

// One accepted step with error control by step doubling. On return y and x are at the end
// of the step, hdid is its size and hnext the size suggested for the next one. imax is
// updated whenever a trial's error estimate finds a larger scaled error (ties keep the
// lower index) and otherwise keeps what it held.
template <class Derivs>
void RKQualityControl(StateVector& y, StateVector& dydx, int n, double& x, double htry, double eps,
                      const StateVector& yscal, double& hdid, double& hnext, Derivs& derivs, int& imax) {
    using namespace integrator;
    const double xsav = x;
    const StateVector ysav = y;
    const StateVector dysav = dydx;
    StateVector ytemp{};
    double h = htry;
    for (;;) {
        ClearFloatingPointFaults();
        const double hh = 0.5 * h;
        double errmax = DivisionByZeroError;
        bool completed = RKStep(ysav, dysav, n, xsav, hh, derivs, ytemp);
        if (completed) {
            x = xsav + hh;
            derivs(x, ytemp, dydx);
            completed = !TrialDividedByZero();
        }
        if (completed) completed = RKStep(ytemp, dydx, n, x, hh, derivs, y);
        if (completed) {
            x = xsav + h;
            if (x == xsav) throw EIntStepTooSmall("Step size too small in routine RKQualityControl");
            completed = RKStep(ysav, dysav, n, xsav, h, derivs, ytemp);
        }
        if (completed) {
            errmax = 0.0;
            for (int i = 1; i <= n; ++i) {
                ytemp[i] = y[i] - ytemp[i];
                const double e = std::fabs(ytemp[i] / yscal[i]);
                if (e > errmax) {
                    errmax = e;
                    imax = i;
                }
            }
            errmax /= eps;
            completed = !TrialDividedByZero();
        }
        if (!completed) {
            h *= 0.5;
            continue;
        }
        if (errmax <= 1.0) {
            hdid = h;
            hnext = errmax <= GrowthLimitError ? MaxGrowth * h : Safety * h * PowerOf(errmax, GrowthExponent);
            break;
        }
        h = Safety * h * PowerOf(errmax, ShrinkExponent);
    }
    for (int i = 1; i <= n; ++i) y[i] += Correction * ytemp[i];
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
    for (int step = 1; step <= MaxSteps; ++step) {
        beforeStep();
        ClearFloatingPointFaults();
        derivs(x, y, dydx);
        for (int i = 1; i <= n; ++i) {
            const double s = std::fabs(y[i]) > eps ? std::fabs(y[i]) : std::fabs(eps);
            yscal[i] = (std::fabs(hstep * dydx[i]) + s + ScaleFloor) * errorMult;
        }
        RaiseFloatingPointFaults();
        if ((x + hstep - x2) * (x + hstep - x1) > 0.0) hstep = x2 - x;
        double hdid = 0.0;
        double hnext = 0.0;
        RKQualityControl(y, dydx, n, x, hstep, eps, yscal, hdid, hnext, derivs, imax);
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

// The run controller's call: integrates the model's states with the drivers looked up at
// tdrv (GetDriverValues into `drivers` before every step) and the error multiplier of
// RunOptions.
void ODEIntegrator(StateVector& ystart, int n, double& h, double x1, double x2, double tdrv, double eps,
                   double hmin, int& nok, int& nbad, TDriverArray& drivers, const TParamArray& params);

}  // namespace fex

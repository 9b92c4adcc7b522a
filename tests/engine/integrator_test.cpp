#include "engine/integrator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/exceptions.h"

namespace fex {
namespace {

constexpr double Eps = 1e-8;

// The volatile result gives the division a side effect, so that the compiler can neither
// hoist it out of a branch nor out of the integrator's loop: these systems must divide by
// zero only where they say so.
double Divide(double a, double b) {
    volatile double quotient = a / b;
    return quotient;
}

StateVector Vec(std::initializer_list<double> values) {
    StateVector v{};
    int i = 1;
    for (double x : values) v[static_cast<std::size_t>(i++)] = x;
    return v;
}

// Records the times at which a system was evaluated.
struct Recorder {
    std::vector<double> times;
    double Max() const {
        double m = -std::numeric_limits<double>::infinity();
        for (double t : times) m = std::max(m, t);
        return m;
    }
    double Min() const {
        double m = std::numeric_limits<double>::infinity();
        for (double t : times) m = std::min(m, t);
        return m;
    }
};

TEST(Integrator, ConstantDerivativesAreIntegratedExactlyAndTheStepGrowsFourfold) {
    Recorder rec;
    auto constant = [&](double t, const StateVector&, StateVector& dydx) {
        rec.times.push_back(t);
        dydx[1] = 1.0;
        dydx[2] = -2.0;
        dydx[3] = 0.5;
    };
    StateVector y = Vec({3, 4, -1});
    double h = 1.0;
    int nok = -1, nbad = -1;
    ODEIntegrator(y, 3, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, constant);
    EXPECT_EQ(y[1], 4.0);
    EXPECT_EQ(y[2], 2.0);
    EXPECT_EQ(y[3], -0.5);
    EXPECT_EQ(h, 4.0);
    EXPECT_EQ(nok, 1);
    EXPECT_EQ(nbad, 0);
    EXPECT_EQ(rec.times.size(), 11u) << "an accepted step costs eleven evaluations";

    // Steps of 1 and 4, then the last one cut from 16 to 5 so that it ends on x2.
    y = Vec({0, 0, 0});
    h = 1.0;
    rec.times.clear();
    ODEIntegrator(y, 3, h, 0.0, 10.0, Eps, 1e-6, 1.0, nok, nbad, constant);
    EXPECT_EQ(y[1], 10.0);
    EXPECT_EQ(y[2], -20.0);
    EXPECT_EQ(y[3], 5.0);
    EXPECT_EQ(nok, 3);
    EXPECT_EQ(nbad, 0);
    EXPECT_EQ(h, 20.0);
    EXPECT_EQ(rec.Max(), 10.0) << "no evaluation beyond x2";
}

TEST(Integrator, AnIntervalShorterThanTheStepTakesOneStepOfExactlyItsLength) {
    Recorder rec;
    auto constant = [&](double t, const StateVector&, StateVector& dydx) {
        rec.times.push_back(t);
        dydx[1] = 2.0;
    };
    StateVector y = Vec({1});
    double h = 1.0;
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 1, h, 3.0, 3.25, Eps, 1e-6, 1.0, nok, nbad, constant);
    EXPECT_EQ(y[1], 1.5);
    EXPECT_EQ(nok, 1);
    EXPECT_EQ(nbad, 0);
    EXPECT_EQ(h, 1.0) << "four times the step of 0.25";
    EXPECT_EQ(rec.times.size(), 11u);
    EXPECT_EQ(rec.Min(), 3.0);
    EXPECT_EQ(rec.Max(), 3.25);
}

TEST(Integrator, DecreasingIntervalsIntegrateBackwardsWithNegativeSteps) {
    Recorder rec;
    auto decay = [&](double t, const StateVector& y, StateVector& dydx) {
        rec.times.push_back(t);
        dydx[1] = -y[1];
        dydx[2] = 1.0;
    };
    StateVector y = Vec({1, 0});
    double h = 0.1;  // the sign of the step passed in does not matter
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 2, h, 1.0, 0.0, Eps, 1e-6, 1.0, nok, nbad, decay);
    EXPECT_NEAR(y[1], std::exp(1.0), 1e-7);
    EXPECT_NEAR(y[2], -1.0, 1e-14);
    EXPECT_LT(h, 0.0);
    EXPECT_GE(rec.Min(), 0.0);
    EXPECT_LE(rec.Max(), 1.0);
}

TEST(Integrator, ExponentialDecayStaysWithinTheTolerance) {
    auto decay = [](double, const StateVector& y, StateVector& dydx) { dydx[1] = -0.5 * y[1]; };
    StateVector y = Vec({2});
    double h = 1.0;
    int nok = 0, nbad = 0;
    for (int day = 1; day <= 20; ++day) ODEIntegrator(y, 1, h, day, day + 1.0, Eps, 1e-6, 1.0, nok, nbad, decay);
    EXPECT_NEAR(y[1], 2.0 * std::exp(-10.0), 2.0 * std::exp(-10.0) * 1e-7);
}

TEST(Integrator, StatesNearZeroAreScaledWithTheTolerance) {
    // A state at zero with a tiny derivative: measured against its own magnitude the error
    // could never be small enough, measured against eps it is at once.
    auto tiny = [](double t, const StateVector&, StateVector& dydx) { dydx[1] = 1e-12 * std::exp(t); };
    StateVector y = Vec({0});
    double h = 1.0;
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 1, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, tiny);
    EXPECT_LE(nok + nbad, 3) << nok << " + " << nbad;
    EXPECT_NEAR(y[1], 1e-12 * (std::exp(1.0) - 1.0), 1e-8 * Eps);
}

TEST(Integrator, RKStepIsExactForCubicsAndMayOverwriteItsInput) {
    auto cubic = [](double t, const StateVector&, StateVector& dydx) { dydx[1] = 4.0 * t * t * t; };
    StateVector y = Vec({1});
    StateVector dydx = Vec({4.0});
    RKStep(y, dydx, 1, 1.0, 1.0, cubic, y);
    EXPECT_EQ(y[1], 16.0);  // 1 + (2^4 - 1^4)
}

TEST(Integrator, AcceptedStepAddsTheDecimalCorrectionFactor) {
    auto growth = [](double, const StateVector& y, StateVector& dydx) { dydx[1] = y[1]; };
    const double h = 1.0;
    StateVector y0 = Vec({1});
    StateVector d0 = Vec({1});
    StateVector half, mid, twoHalves, full;
    RKStep(y0, d0, 1, 0.0, h / 2, growth, half);
    growth(h / 2, half, mid);
    RKStep(half, mid, 1, h / 2, h / 2, growth, twoHalves);
    RKStep(y0, d0, 1, 0.0, h, growth, full);
    const double expected = twoHalves[1] + 0.06666666 * (twoHalves[1] - full[1]);

    StateVector y = y0;
    StateVector dydx = d0;
    StateVector yscal = Vec({1.0});
    double x = 0.0, hdid = 0.0, hnext = 0.0;
    int imax = 1;
    RKQualityControl(y, dydx, 1, x, h, 0.1, yscal, hdid, hnext, growth, imax);
    EXPECT_EQ(y[1], expected);
    EXPECT_NE(y[1], twoHalves[1] + (twoHalves[1] - full[1]) / 15.0);
    EXPECT_EQ(x, h);
    EXPECT_EQ(hdid, h);
}

// One step of y' = y from h = 0.1: the scaled error of the first trial, read back from the
// suggested next step (hnext = 0.9 h errmax^-0.2).
double FirstTrialError(double eps) {
    auto growth = [](double, const StateVector& y, StateVector& dydx) { dydx[1] = y[1]; };
    StateVector y = Vec({1});
    double h = 0.1;
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 1, h, 0.0, 0.1, eps, 1e-12, 1.0, nok, nbad, growth);
    EXPECT_EQ(nok, 1);
    EXPECT_EQ(nbad, 0);
    return std::pow(h / (0.9 * 0.1), -5.0);
}

TEST(Integrator, ErrorMultiplierScalesTheAcceptedError) {
    auto growth = [](double, const StateVector& y, StateVector& dydx) { dydx[1] = y[1]; };
    // Choose eps so that the first trial's scaled error is 1.5 with a multiplier of 1.
    const double error = FirstTrialError(1e-6);
    ASSERT_GT(error, 6e-4);
    ASSERT_LT(error, 0.5);
    const double eps = 1e-6 * error / 1.5;

    struct Case {
        double mult;
        int nok;
        int nbad;
    };
    // Rejected once with 1, then the rest of the interval in a second step; accepted at once with 2.
    for (const Case c : {Case{1.0, 1, 1}, Case{2.0, 1, 0}}) {
        StateVector y = Vec({1});
        double h = 0.1;
        int nok = 0, nbad = 0;
        ODEIntegrator(y, 1, h, 0.0, 0.1, eps, 1e-12, c.mult, nok, nbad, growth);
        EXPECT_EQ(nok, c.nok) << "multiplier " << c.mult;
        EXPECT_EQ(nbad, c.nbad) << "multiplier " << c.mult;
    }

    // Both accept: the suggested step grows by 2^0.2 when the error counts half.
    double h1 = 0.1, h2 = 0.1;
    StateVector y1 = Vec({1}), y2 = Vec({1});
    int nok = 0, nbad = 0;
    ODEIntegrator(y1, 1, h1, 0.0, 0.1, 1e-6, 1e-12, 1.0, nok, nbad, growth);
    ODEIntegrator(y2, 1, h2, 0.0, 0.1, 1e-6, 1e-12, 2.0, nok, nbad, growth);
    EXPECT_EQ(y1[1], y2[1]);
    EXPECT_NEAR(h2 / h1, std::pow(2.0, 0.2), 1e-12);
}

// y1 follows time; the derivative of y2 divides by zero whenever a trial puts y1 at 0.75,
// and is 3 everywhere else.
struct DividesAtThreeQuarters {
    int divisions = 0;
    void operator()(double, const StateVector& y, StateVector& dydx) {
        const double q = Divide(1.0, y[1] - 0.75);
        dydx[1] = 1.0;
        if (std::isinf(q)) {
            ++divisions;
            dydx[2] = q;
        } else {
            dydx[2] = 3.0;
        }
    }
};

TEST(Integrator, DivisionByZeroInATrialHalvesTheStep) {
    DividesAtThreeQuarters system;
    StateVector y = Vec({0, 0});
    StateVector dydx = Vec({1, 3});
    StateVector yscal = Vec({1, 1});
    double x = 0.0, hdid = 0.0, hnext = 0.0;
    int imax = 1;
    RKQualityControl(y, dydx, 2, x, 1.0, Eps, yscal, hdid, hnext, system, imax);
    EXPECT_GE(system.divisions, 1);
    EXPECT_EQ(imax, 1) << "the infinite error of the abandoned trial names no state";
    EXPECT_EQ(hdid, 0.5) << "halved, not shrunk by the error formula";
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y[1], 0.5);
    EXPECT_EQ(y[2], 1.5);

    DividesAtThreeQuarters again;
    y = Vec({0, 0});
    double h = 1.0;
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 2, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, again);
    EXPECT_GE(again.divisions, 1);
    EXPECT_GE(nbad, 1);
    EXPECT_EQ(y[1], 1.0);
    EXPECT_EQ(y[2], 3.0);
}

// Within a trial, the fault that came first decides: a division by zero abandons the trial
// whatever followed it, any other fault ends the call even when a division by zero followed.
TEST(Integrator, TheFirstFaultOfATrialDecidesBetweenHalvingAndEnding) {
    using Fault = void (*)();
    const Fault overflow = [] {
        volatile double big = 1e308;
        big = big * 10.0;
    };
    const Fault divide = [] { Divide(1.0, 0.0); };
    const Fault invalid = [] {
        volatile double negative = -1.0;
        negative = std::sqrt(negative);
    };
    struct Case {
        const char* what;
        Fault first;
        Fault later;
        const char* message;  // nullptr: the step is halved
    };
    const Case cases[] = {
        {"overflow, then division", overflow, divide, "Floating point overflow"},
        {"invalid, then division", invalid, divide, "Invalid floating point operation"},
        {"division, then overflow", divide, overflow, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // y' = y from y = 1. The first trial (h = 1) evaluates between its half steps at
        // t = 0.5 with y = 1.6484375 (the fourth-order step of 0.5), which no trial with a
        // smaller step meets, and then at t = 0.75, beyond any such trial.
        auto system = [&](double t, const StateVector& y, StateVector& dydx) {
            dydx[1] = y[1];
            if (t == 0.5 && std::fabs(y[1] - 1.6484375) < 1e-12) c.first();
            if (t == 0.75) c.later();
        };
        StateVector y = Vec({1});
        StateVector dydx = Vec({1});
        const StateVector yscal = Vec({1e6});  // accepts the step of 0.5
        double x = 0.0, hdid = 0.0, hnext = 0.0;
        int imax = 1;
        if (c.message != nullptr) {
            try {
                RKQualityControl(y, dydx, 1, x, 1.0, Eps, yscal, hdid, hnext, system, imax);
                ADD_FAILURE() << "no error";
            } catch (const EMathError& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        } else {
            RKQualityControl(y, dydx, 1, x, 1.0, Eps, yscal, hdid, hnext, system, imax);
            EXPECT_EQ(hdid, 0.5);
            EXPECT_EQ(x, 0.5);
            EXPECT_NEAR(y[1], std::exp(0.5), 1e-4);
        }
    }
}

TEST(Integrator, OtherFaultsEndTheCallAndLeaveStatesAndStepAlone) {
    struct Case {
        const char* what;
        double (*fault)(double);
        const char* message;
    };
    const Case cases[] = {
        {"invalid", [](double v) { return std::sqrt(0.6 - v); }, "Invalid floating point operation"},
        {"overflow", [](double v) { return v > 0.6 ? std::exp(1000.0 * v) : 0.0; }, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        auto system = [&](double, const StateVector& y, StateVector& dydx) {
            volatile double v = y[1];
            dydx[1] = 1.0;
            dydx[2] = y[1] < 0.6 ? 0.0 : c.fault(v) * 0.0;
        };
        StateVector y = Vec({0, 7});
        double h = 1.0;
        int nok = 0, nbad = 0;
        try {
            ODEIntegrator(y, 2, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, system);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EMathError& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        EXPECT_EQ(y[1], 0.0) << c.what;
        EXPECT_EQ(y[2], 7.0) << c.what;
        EXPECT_EQ(h, 1.0) << c.what;
    }
}

TEST(Integrator, DivisionByZeroAtTheStartOfAStepEndsTheCall) {
    auto system = [](double t, const StateVector&, StateVector& dydx) {
        dydx[1] = Divide(1.0, t);
    };
    StateVector y = Vec({1});
    double h = 1.0;
    int nok = 0, nbad = 0;
    EXPECT_THROW(ODEIntegrator(y, 1, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, system), EZeroDivide);
}

TEST(Integrator, StiffSystemNamesTheStateWithTheLargestScaledError) {
    struct Case {
        double rate[3];
        const char* named;
    };
    const Case cases[] = {
        {{-1.0, -1e9, -1.0}, "beta"},     // the stiff state
        {{-1e9, -1e9, -1.0}, "alpha"},    // a tie between identical states names the lower index
        {{-1.0, -1e9, -1e9}, "beta"},
    };
    const char* names[] = {"", "alpha", "beta", "gamma"};
    for (const Case& c : cases) {
        auto stiff = [&](double, const StateVector& y, StateVector& dydx) {
            for (int i = 1; i <= 3; ++i) dydx[i] = c.rate[i - 1] * y[i];
        };
        StateVector y = Vec({1, 1, 1});
        double h = 1.0;
        int nok = 0, nbad = 0;
        try {
            ODEIntegrator(y, 3, h, 0.0, 1.0, Eps, 1e-6, 1.0, nok, nbad, stiff, integrator::NoStepHook{},
                          [&](int i) { return std::string(names[i]); });
            ADD_FAILURE() << "stiff system integrated";
        } catch (const EIntStepTooSmall& e) {
            EXPECT_EQ(e.Message(),
                      std::string("Step size too small in routine ODEIntegrator. Error caused by state variable, ") +
                          c.named + ".");
        }
        EXPECT_EQ(y[1], 1.0);
        EXPECT_EQ(h, 1.0);
    }
}

TEST(Integrator, StepLostInRoundingIsReported) {
    // Every trial divides by zero, so the step halves until x + h equals x.
    auto always = [](double t, const StateVector&, StateVector& dydx) {
        if (t > 1.0) {
            dydx[1] = Divide(1.0, 0.0);
        } else {
            dydx[1] = 0.0;
        }
    };
    StateVector y = Vec({0});
    double h = 1.0;
    int nok = 0, nbad = 0;
    try {
        ODEIntegrator(y, 1, h, 1.0, 2.0, Eps, 1e-6, 1.0, nok, nbad, always);
        ADD_FAILURE() << "no error";
    } catch (const EIntStepTooSmall& e) {
        EXPECT_EQ(e.Message(), "Step size too small in routine RKQualityControl");
    }
}

TEST(Integrator, TooManySteps) {
    auto oscillator = [](double, const StateVector& y, StateVector& dydx) {
        dydx[1] = y[2];
        dydx[2] = -y[1];
    };
    StateVector y = Vec({1, 0});
    double h = 0.1;
    int nok = 0, nbad = 0;
    try {
        ODEIntegrator(y, 2, h, 0.0, 1e6, Eps, 1e-12, 1.0, nok, nbad, oscillator);
        ADD_FAILURE() << "no error";
    } catch (const ETooManySteps& e) {
        EXPECT_EQ(e.Message(), "Too many steps in routine ODEIntegrator");
    }
    EXPECT_EQ(y[1], 1.0);
    EXPECT_EQ(y[2], 0.0);
    EXPECT_EQ(h, 0.1);
}

TEST(Integrator, StepHookRunsOnceBeforeEveryStep) {
    int hooks = 0;
    int evaluations = 0;
    auto constant = [&](double, const StateVector&, StateVector& dydx) {
        ++evaluations;
        dydx[1] = 1.0;
    };
    StateVector y = Vec({0});
    double h = 1.0;
    int nok = 0, nbad = 0;
    ODEIntegrator(y, 1, h, 0.0, 10.0, Eps, 1e-6, 1.0, nok, nbad, constant, [&] { ++hooks; });
    EXPECT_EQ(hooks, 3);
    EXPECT_EQ(evaluations, 33);
}

}  // namespace
}  // namespace fex

/*
 * Provokes floating point faults on purpose and checks which exception the raising function throws
 * for each, and with what text. The fault flags stay set until cleared, so each check clears them,
 * computes, and only then asks for the exception.
 */
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

#include "model/exceptions.h"
#include "model/fpfault.h"

namespace fex {
namespace {

// The faults are produced in a function the optimiser cannot see through.
volatile double gSink;
[[gnu::noinline]] double Divide(double a, double b) {
    gSink = a / b;
    return gSink;
}
[[gnu::noinline]] double Root(double a) {
    gSink = std::sqrt(a);
    return gSink;
}
[[gnu::noinline]] double Exp(double a) {
    gSink = std::exp(a);
    return gSink;
}

TEST(FloatingPointFaults, EachKindIsClassified) {
    ClearFloatingPointFaults();
    volatile double r = Divide(1.0, 0.0);
    EXPECT_TRUE(std::isinf(r));
    EXPECT_THROW(RaiseFloatingPointFaults(), EZeroDivide);

    ClearFloatingPointFaults();
    r = Root(-1.0);
    EXPECT_THROW(RaiseFloatingPointFaults(), EInvalidOp);

    ClearFloatingPointFaults();
    // Zero divided by zero has no defined result and counts as an invalid operation, not as a
    // division by zero.
    r = Divide(0.0, 0.0);
    EXPECT_THROW(RaiseFloatingPointFaults(), EInvalidOp);

    ClearFloatingPointFaults();
    // The result would exceed the largest double, about 1.8e308.
    r = Exp(1000.0);
    EXPECT_THROW(RaiseFloatingPointFaults(), EOverflow);

    ClearFloatingPointFaults();
    // The first term is too small for a double and the second cannot be represented exactly.
    r = Exp(-1000.0) + Divide(1.0, 3.0);  // underflow and inexact are no faults
    EXPECT_NO_THROW(RaiseFloatingPointFaults());
}

TEST(FloatingPointFaults, MessagesAndPrecedence) {
    ClearFloatingPointFaults();
    // Both flags are set by the time of the check, and the division by zero is the one reported.
    volatile double r = Divide(1.0, 0.0) - Divide(1.0, 0.0);  // inf - inf: invalid after a division by zero
    (void)r;
    try {
        RaiseFloatingPointFaults();
        ADD_FAILURE();
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(e.Message(), "Floating point division by zero");
    }
    ClearFloatingPointFaults();
    r = Root(-2.0);
    try {
        RaiseFloatingPointFaults();
        ADD_FAILURE();
    } catch (const EInvalidOp& e) {
        EXPECT_EQ(e.Message(), "Invalid floating point operation");
    }
    ClearFloatingPointFaults();
    r = Exp(900.0);
    try {
        RaiseFloatingPointFaults();
        ADD_FAILURE();
    } catch (const EOverflow& e) {
        EXPECT_EQ(e.Message(), "Floating point overflow");
    }
    // The flags are cleared after they were reported.
    EXPECT_NO_THROW(RaiseFloatingPointFaults());
}

}  // namespace
}  // namespace fex

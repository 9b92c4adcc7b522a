#pragma once

namespace fex {

// C++ does not trap floating-point faults, so the model's error semantics come from the
// IEEE exception flags: clear them before an evaluation, then turn whatever was raised
// into the matching exception. Underflow and inexact results are not faults.
void ClearFloatingPointFaults() noexcept;

// ClearFloatingPointFaults only when a fault flag is up: testing the flags costs a fraction
// of clearing them, and the flags of underflow and inexact results are read by no one.
void ClearRaisedFloatingPointFaults() noexcept;

// The fault flags (FE_DIVBYZERO, FE_OVERFLOW, FE_INVALID) that are up.
int RaisedFloatingPointFaults() noexcept;

// More than one kind of fault is up: which came first is unknown, and only a replay of the
// computation with a FirstFloatingPointFault after each of its steps can tell.
inline bool SeveralFloatingPointFaults(int raised) noexcept { return (raised & (raised - 1)) != 0; }

// Clears the flags and throws EZeroDivide "Floating point division by zero", EOverflow
// "Floating point overflow" or EInvalidOp "Invalid floating point operation" for `raised`;
// nothing when it is 0. When one step raised several, division by zero wins, then
// overflow: an infinity from either commonly turns into an invalid operation further on
// in the same formula, never the other way.
void ThrowFloatingPointFault(int raised);

// ThrowFloatingPointFault for the flags that are up, for a computation that raised at
// most one kind of fault or whose first fault does not matter.
void RaiseFloatingPointFaults();

// True when `raised` holds a division by zero.
bool DivisionByZeroAmong(int raised) noexcept;

// Called after each step of a replayed computation, it keeps the flags found up at the
// first step that raised any: the computation's first fault. The flags are read by a call
// that the compiler cannot see into, so a step's arithmetic stays on its side of it.
class FirstFloatingPointFault {
public:
    void operator()() noexcept {
        if (raised_ == 0) raised_ = RaisedFloatingPointFaults();
    }
    int Raised() const noexcept { return raised_; }

private:
    int raised_ = 0;
};

}  // namespace fex

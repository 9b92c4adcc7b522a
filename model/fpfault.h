#pragma once

namespace fex {

// C++ does not trap floating-point faults, so the model's error semantics come from the
// IEEE exception flags: clear them before an evaluation, then turn whatever was raised
// into the matching exception. Underflow and inexact results are not faults.
void ClearFloatingPointFaults() noexcept;

// Throws EZeroDivide "Floating point division by zero", EOverflow "Floating point
// overflow" or EInvalidOp "Invalid floating point operation" when the flag is raised.
// When several are raised, division by zero wins, then overflow: an infinity from
// either commonly turns into an invalid operation further on, never the other way.
void RaiseFloatingPointFaults();

}  // namespace fex

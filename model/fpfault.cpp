#include "model/fpfault.h"

#include <cfenv>

#include "model/exceptions.h"

namespace fex {

// This file is compiled apart from the code it checks and is never inlined into it
// (no link-time optimisation), so the flag tests cannot be moved across the arithmetic.

void ClearFloatingPointFaults() noexcept { std::feclearexcept(FE_ALL_EXCEPT); }

void ClearRaisedFloatingPointFaults() noexcept {
    if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID) != 0) std::feclearexcept(FE_ALL_EXCEPT);
}

int RaisedFloatingPointFaults() noexcept { return std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID); }

void ThrowFloatingPointFault(int raised) {
    if (raised == 0) return;
    std::feclearexcept(FE_ALL_EXCEPT);
    if (raised & FE_DIVBYZERO) throw EZeroDivide("Floating point division by zero");
    if (raised & FE_OVERFLOW) throw EOverflow("Floating point overflow");
    throw EInvalidOp("Invalid floating point operation");
}

void RaiseFloatingPointFaults() { ThrowFloatingPointFault(RaisedFloatingPointFaults()); }

bool DivisionByZeroAmong(int raised) noexcept { return (raised & FE_DIVBYZERO) != 0; }

}  // namespace fex

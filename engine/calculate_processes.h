#pragma once

namespace fex {

// The process values of the current states and parameters under the drivers of
// SteadyStateTime, for the parameter editor. Sets the driver and process values only;
// every error reaches the caller.
void CalculateProcesses();

}  // namespace fex

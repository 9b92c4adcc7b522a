#pragma once

namespace fex {

struct Simulation;

// The process values of the simulation's current states and parameters under the drivers
// of its SteadyStateTime, for the parameter editor. Sets the driver and process values only;
// every error reaches the caller.
void CalculateProcesses(Simulation& sim);

}  // namespace fex

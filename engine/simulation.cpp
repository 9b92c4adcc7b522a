/*
 * Resets a simulation's model, then copies the driver rows and defaults from it, so
 * ModelDefinitions must run before the copies.
 */
#include "engine/simulation.h"

#include "equations/model_definitions.h"

namespace fex {

void StartUp(Simulation& sim) {
    ModelData& m = sim.model;
    m = ModelData{};
    ModelDefinitions(m);
    sim.driver.PrevRow = m.DriverVars;
    sim.driver.NextRow = m.DriverVars;
    m.SteadyStateTime = m.StartTime;
    m.DefaultRunOptions = m.RunOptions;
}

}  // namespace fex

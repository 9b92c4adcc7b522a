/*
 * Binds the generic integrator to a simulation's model by supplying its derivatives, its driver
 * lookup and its state names.
 */
#include "engine/integrator.h"

#include "engine/simulation.h"
#include "engine/state_derivatives.h"
#include "fileio/driver_file.h"

namespace fex {

void ODEIntegrator(Simulation& sim, StateVector& ystart, int n, double& h, double x1, double x2, double tdrv,
                   double eps, double hmin, int& nok, int& nbad, TDriverArray& drivers, const TParamArray& params) {
    const ModelData& m = sim.model;
    ModelDerivatives derivatives(m, sim.variant, drivers, params);
    ODEIntegrator(
        ystart, n, h, x1, x2, eps, hmin, static_cast<double>(m.RunOptions.ErrorMult), nok, nbad, derivatives,
        [&] {
            // tdrv does not advance with the integrator's own steps, so every step of one call
            // looks up the same driver time.
            GetDriverValues(sim.driver, m.ModelDef.NumDrivers, drivers, tdrv);
            derivatives.LoadDrivers();
        },
        [&](int i) { return m.StateVars[i].Name; });
}

}  // namespace fex

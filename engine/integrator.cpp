#include "engine/integrator.h"

#include "engine/state_derivatives.h"
#include "fileio/driver_file.h"

namespace fex {

void ODEIntegrator(StateVector& ystart, int n, double& h, double x1, double x2, double tdrv, double eps,
                   double hmin, int& nok, int& nbad, TDriverArray& drivers, const TParamArray& params) {
    ModelDerivatives derivatives(drivers, params);
    ODEIntegrator(
        ystart, n, h, x1, x2, eps, hmin, static_cast<double>(RunOptions.ErrorMult), nok, nbad, derivatives,
        [&] {
            GetDriverValues(drivers, tdrv);
            derivatives.LoadDrivers();
        },
        [](int i) { return StateVars[i].Name; });
}

}  // namespace fex

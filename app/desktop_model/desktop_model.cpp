/*
 * Defines the one Simulation object behind the name DesktopSimulation.
 */
#include "app/desktop_model/desktop_model.h"

namespace fex {

Simulation DesktopSimulation;

}  // namespace fex

#include "desktop/desktop_model.h"

namespace fex {

Simulation DesktopSimulation;

}  // namespace fex

/*
 * Stores each file name twice, in the session and in the simulation's model, so that display and
 * run agree on it.
 */
#include "desktop/desktop_session.h"

namespace fex {

void DesktopSession::SetParamFileName(const std::string& name) {
    paramFileName_ = name;
    sim.model.ParamFileName = name;
}

void DesktopSession::SetDriverFileName(const std::string& name) {
    driverFileName_ = name;
    sim.model.DriverFileName = name;
}

void DesktopSession::SetOutputFileName(const std::string& name) {
    outputFileName_ = name;
    sim.model.OutputFileName = name;
}

}  // namespace fex

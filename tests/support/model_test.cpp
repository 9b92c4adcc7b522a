#include "tests/support/model_test.h"

#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "model/stypes.h"

namespace fex::testing {

void StartModel() {
    ResetModelData();
    ModelDefinitions();
    DriverPrevRow = DriverVars;
    DriverNextRow = DriverVars;
    RewindDriverReader();
}

}  // namespace fex::testing

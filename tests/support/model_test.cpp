#include "tests/support/model_test.h"

#include "desktop/desktop_model.h"

namespace fex::testing {

void StartModel() {
    StartUp();
    // The desktop instance outlives the tests: a run of an earlier one may have left its reader mid-file.
    RewindDriverReader();
}

}  // namespace fex::testing

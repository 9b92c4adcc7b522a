#pragma once

namespace fex::testing {

// The desktop program's one model as the program has it after start-up, for the window
// tests, which work on it: emptied, defined, the driver rows primed from the drivers'
// start values and the driver reader at its start.
void StartModel();

}  // namespace fex::testing

#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "equations/process_equations.h"

namespace fex {

inline constexpr int ExitCompleted = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// One run from the command line, as the Run button performs it: the model defined, the
// parameter file read, the options applied as the window and the options dialog apply
// them (corrections reported on `err` unless --quiet), the run, and --save-par. Errors go
// to `err`, --help to `out`; the progress bar is drawn on `err` when `errIsTerminal`.
// Returns the exit status.
int RunFromCommandLine(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                       std::ostream& out, std::ostream& err, bool errIsTerminal);

}  // namespace fex

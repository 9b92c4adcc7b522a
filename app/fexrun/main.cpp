/*
 * Starts a batch run from the command line and returns its exit status. A version request is
 * answered before the signal handlers are installed, and these are in place before the run begins.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/runner.h"
#include "app/program_name.h"
#include "app/program_start.h"
#include "interruption/run_interruption.h"

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc, argv, "fexrun");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AnsweredVersion(program, args)) return 0;
    fex::InstallInterruptionHandlers();
    const auto variant = CompiledBuildVariant;
    return fex::RunFromCommandLine(program, args, variant, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}

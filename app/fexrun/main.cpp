#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "engine/run_interruption.h"
#include "engine/runner.h"

int main(int argc, char** argv) {
    std::string program = argc > 0 ? argv[0] : "fexrun";
    const auto slash = program.find_last_of('/');
    if (slash != std::string::npos) program.erase(0, slash + 1);
    const std::vector<std::string> args(argv + 1, argv + argc);
    fex::InstallInterruptionHandlers();
#if FEX_PS_TEMPERATURE_FACTOR
    const auto variant = fex::BuildVariant::Full;
#else
    const auto variant = fex::BuildVariant::WithoutPsTemperatureFactor;
#endif
    return fex::RunFromCommandLine(program, args, variant, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}

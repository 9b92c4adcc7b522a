#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/fexrun/runner.h"
#include "app/program_name.h"
#include "app/interruption/run_interruption.h"

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc, argv, "fexrun");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        std::cout << program << ' ' << FEX_VERSION << '\n';
        return 0;
    }
    fex::InstallInterruptionHandlers();
#if FEX_PS_TEMPERATURE_FACTOR
    const auto variant = fex::BuildVariant::Full;
#else
    const auto variant = fex::BuildVariant::WithoutPsTemperatureFactor;
#endif
    return fex::RunFromCommandLine(program, args, variant, std::cout, std::cerr, ::isatty(STDERR_FILENO) != 0);
}

/*
 * Passes the arguments, without the program's own name, to RunDataCommand and returns its status.
 * Only --version as the first argument is answered here.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/program_name.h"
#include "cli/data_command.h"

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc, argv, "fexdata");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--version") {
        std::cout << program << ' ' << FEX_VERSION << '\n';
        return 0;
    }
    return fex::cli::RunDataCommand(program, args, std::cout, std::cerr);
}

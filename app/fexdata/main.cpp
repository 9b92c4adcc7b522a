#include <iostream>
#include <string>
#include <vector>

#include "app/program_name.h"
#include "cli/netcdf_command.h"

int main(int argc, char** argv) {
    const std::string program = ProgramName(argc, argv, "fexdata");
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--version") {
        std::cout << program << ' ' << FEX_VERSION << '\n';
        return 0;
    }
    if (!args.empty() && args[0] == "netcdf") {
        return fex::NetcdfCommand(program, std::vector<std::string>(args.begin() + 1, args.end()), FEX_VERSION,
                                  std::cout, std::cerr);
    }
    const bool help = !args.empty() && (args[0] == "--help" || args[0] == "-h");
    (help ? std::cout : std::cerr) << "usage: " << program << " netcdf RUN.out|RESULTS_FOLDER --output FILE.nc [options]\n"
                                   << "  " << program << " netcdf --help   the subcommand's options\n"
                                   << "  --version   the program's name and version\n";
    return help ? 0 : 2;
}

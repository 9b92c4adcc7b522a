#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace fex {

// `fexdata netcdf`: a model output file, or the quantiles.csv of a study's results folder,
// written as CF-NetCDF. `args` follow the subcommand's name; `version` is the program's,
// recorded in the file. Errors go to `err`, --help to `out`. Returns 0 when the file was
// written, 1 when the input could not be read or the file not written, 2 for a usage error
// (an output file that is one of the inputs among them); nothing is written unless 0.
int NetcdfCommand(std::string_view program, const std::vector<std::string>& args, const std::string& version,
                  std::ostream& out, std::ostream& err);

}  // namespace fex

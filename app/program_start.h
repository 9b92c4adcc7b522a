#pragma once

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "equations/process_equations.h"

// The command-line programs' shared start. Each is compiled twice, with
// FEX_PS_TEMPERATURE_FACTOR 1 (full build) or 0 (the -b build), so the variant is fixed
// in the program itself.
inline constexpr fex::BuildVariant CompiledBuildVariant =
    FEX_PS_TEMPERATURE_FACTOR ? fex::BuildVariant::Full : fex::BuildVariant::WithoutPsTemperatureFactor;

// Answers --version anywhere on the command line; true when it did.
inline bool AnsweredVersion(const std::string& program, const std::vector<std::string>& args) {
    if (std::find(args.begin(), args.end(), "--version") == args.end()) return false;
    std::cout << program << ' ' << FEX_VERSION << '\n';
    return true;
}

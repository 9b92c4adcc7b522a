#pragma once

#include <string>

// The name the program was started by, without its folder: the full and the second build
// answer with their own names.
inline std::string ProgramName(int argc, char** argv, const char* fallback) {
    std::string program = argc > 0 && argv[0] != nullptr ? argv[0] : fallback;
    const auto slash = program.find_last_of('/');
    if (slash != std::string::npos) program.erase(0, slash + 1);
    return program.empty() ? fallback : program;
}

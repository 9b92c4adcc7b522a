#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/simulation.h"
#include "equations/model_definitions.h"

// The readers take file names, so each input is put into a file of this process first.
namespace fex::fuzzing {

inline const std::string& InputFileName(const char* reader) {
    static const std::string name =
        (std::filesystem::temp_directory_path() / ("fexfuzz-" + std::string(reader) + "-" + std::to_string(getpid())))
            .string();
    static const bool removedAtExit = (std::atexit([] { std::remove(name.c_str()); }), true);
    (void)removedAtExit;
    return name;
}

inline const std::string& WriteInput(const char* reader, const std::uint8_t* data, std::size_t size) {
    const std::string& name = InputFileName(reader);
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    return name;
}

// The model the inputs are read into, defined once for the process.
inline Simulation& FuzzSimulation() {
    static Simulation* const sim = [] {
        auto* s = new Simulation;
        ModelDefinitions(s->model);
        return s;
    }();
    return *sim;
}

}  // namespace fex::fuzzing

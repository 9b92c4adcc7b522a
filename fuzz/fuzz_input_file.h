#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "desktop/desktop_model.h"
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

inline void LoadModelOnce() {
    static const bool loaded = (ModelDefinitions(), true);
    (void)loaded;
}

}  // namespace fex::fuzzing

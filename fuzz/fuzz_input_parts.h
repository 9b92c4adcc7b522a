#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

// The readers of a whole folder take several files, so one input holds them all, each
// after a separator line; the n-th part becomes the n-th named file, and a file for which
// the input has no part is left out.
namespace fex::fuzzing {

inline constexpr std::string_view kPartSeparator = "\n--8<--\n";

inline std::vector<std::string_view> InputParts(std::string_view input) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = input.find(kPartSeparator);
        if (at == std::string_view::npos) break;
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kPartSeparator.size());
    }
    parts.push_back(input);
    return parts;
}

inline std::string ReadInput(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A folder of this process, emptied before each input and removed at exit.
inline const std::filesystem::path& InputFolder(const char* reader) {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fexfuzz-" + std::string(reader) + "-folder-" + std::to_string(getpid()));
    static const bool removedAtExit = (std::atexit([] {
                                           std::error_code ec;
                                           std::filesystem::remove_all(folder, ec);
                                       }),
                                       true);
    (void)removedAtExit;
    return folder;
}

inline void WriteParts(const std::filesystem::path& folder, std::string_view input,
                       const std::vector<std::string>& names) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<std::string_view> parts = InputParts(input);
    for (std::size_t i = 0; i < names.size() && i < parts.size(); ++i) {
        std::ofstream out(folder / names[i], std::ios::binary);
        out.write(parts[i].data(), static_cast<std::streamsize>(parts[i].size()));
        if (!out) std::abort();
    }
}

}  // namespace fex::fuzzing

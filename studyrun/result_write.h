#pragma once

#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "fileio/atomic_file.h"
#include "model/exceptions.h"

namespace fex::experiment {

// Runs `write`, which writes `file`: a failure (a full disk, a file-size limit) raises
// Exception naming the file, as a study's messages must, since the study stops there.
template <class Write>
void WritingFile(const std::filesystem::path& file, Write&& write) {
    try {
        write();
    } catch (const std::exception& e) {
        const std::string what = e.what();
        if (what.find(file.string()) != std::string::npos) throw;
        throw Exception("cannot write " + file.string() + ": " + what);
    }
}

// The file replaced whole by `text`, or left as it was.
inline void WriteResultText(const std::filesystem::path& file, std::string_view text) {
    WritingFile(file, [&] { WriteTextFileAtomically(file.string(), text); });
}

}  // namespace fex::experiment

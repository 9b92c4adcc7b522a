#pragma once

#include <string>

#include "model/exceptions.h"

namespace fex::study {

// A study file that cannot be used as it stands. The message names the file, the line
// and the key (as "table.key", or "parameter[2].key" for the second [[parameter]]).
class EStudyFileError : public Exception {
public:
    EStudyFileError(std::string message, std::string key, int line)
        : Exception(std::move(message)), key_(std::move(key)), line_(line) {}
    const std::string& Key() const noexcept { return key_; }
    int Line() const noexcept { return line_; }

private:
    std::string key_;
    int line_;
};

}  // namespace fex::study

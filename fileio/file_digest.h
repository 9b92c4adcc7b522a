#pragma once

#include <string>

namespace fex {

// The SHA-256 of a file's bytes as 64 lower-case hex digits: what a results record or an
// exported file keeps to say which inputs made it, and what a resume compares to see that
// they are still the same. Throws EInOutError naming the file when it cannot be read.
std::string Sha256OfFile(const std::string& fileName);

// The same digest of bytes in memory.
std::string Sha256OfBytes(const void* data, std::size_t size);

}  // namespace fex

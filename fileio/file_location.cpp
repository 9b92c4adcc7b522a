/*
 * Builds the location text for reading errors and raises an error anew with it.
 */
#include "fileio/file_location.h"

namespace fex {

std::string RowLocation(const char* kind, const std::string& fileName, long row, long line) {
    return std::string(kind) + ' ' + fileName + ", row " + std::to_string(row) + " (line " + std::to_string(line) +
           ')';
}

std::string LineLocation(const char* kind, const std::string& fileName, long line) {
    return std::string(kind) + ' ' + fileName + ", line " + std::to_string(line);
}

// A new object is thrown because `throw error` would slice it to Exception. Classes other than the
// three tested come out as plain Exception.
void RaiseWithLocation(const Exception& error, const std::string& location) {
    const std::string message = error.Message() + '\n' + location;
    if (dynamic_cast<const EInOutError*>(&error)) throw EInOutError(message);
    if (dynamic_cast<const EConvertError*>(&error)) throw EConvertError(message);
    if (dynamic_cast<const EInvalidParFile*>(&error)) throw EInvalidParFile(message);
    throw Exception(message);
}

}  // namespace fex

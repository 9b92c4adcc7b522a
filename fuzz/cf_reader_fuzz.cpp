/*
 * Writes each fuzz input to a file and runs the CfNetcdf site reader over it.
 */
#include "fuzz/fuzz_input_file.h"
#include "fuzz/site_reader_exercises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fex::fuzzing::ExerciseSiteReader(fex::site::SourceKind::CfNetcdf, fex::fuzzing::WriteInput("cf", data, size));
    return 0;
}

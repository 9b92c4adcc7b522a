/*
 * Writes each fuzz input to a file and runs the study round trip over it.
 */
#include "fuzz/fuzz_input_file.h"
#include "fuzz/study_exercises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fex::fuzzing::ExerciseStudyFileReader(fex::fuzzing::WriteInput("study", data, size));
    return 0;
}

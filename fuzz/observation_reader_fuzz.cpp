/*
 * Writes each fuzz input to a file and reads it as observations against the one shared simulation.
 */
#include "fuzz/fuzz_input_file.h"
#include "fuzz/reader_exercises.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fex::fuzzing::ExerciseObservationReader(fex::fuzzing::FuzzSimulation(),
                                            fex::fuzzing::WriteInput("observation", data, size));
    return 0;
}

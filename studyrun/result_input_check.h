#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "study/study_settings.h"

namespace fex::experiment {

// A file a study reads: "parameter file", "driver file", "observation file", "study file".
struct StudyInput {
    std::string what;
    std::filesystem::path file;
};

// A result file that would be written over one of the study's inputs.
struct ReplacedInput {
    StudyInput input;
    std::filesystem::path result;
};

// The study's parameter, driver and observation files.
std::vector<StudyInput> ModelInputs(const study::StudySettings& settings);

// The names of the files a study of this method writes into its results folder.
std::vector<std::string> ResultFileNames(study::MethodKind kind);

// The first of `inputs` that a result file in `folder` is, under any name: another
// spelling of the path, a symbolic or a hard link (device and inode compared, as a run's
// output file is checked against its inputs). Nothing is written to find out.
std::optional<ReplacedInput> InputReplacedByResults(const std::vector<StudyInput>& inputs, study::MethodKind kind,
                                                    const std::filesystem::path& folder);

// Whether `folder` is the folder of one of `inputs`.
bool FolderHoldsInput(const std::vector<StudyInput>& inputs, const std::filesystem::path& folder);

}  // namespace fex::experiment

/*
 * Compares a study's inputs with the result files its method would write, and with the results
 * folder itself, by the identity of the files and not by the text of their paths. The lists of
 * inputs come from the caller, who can add to those ModelInputs gives, such as the study file.
 */
#include "studyrun/result_input_check.h"

#include "fileio/file_identity.h"
#include "studyrun/member_series_file.h"
#include "studyrun/methods/method_table.h"

namespace fex::experiment {

std::vector<StudyInput> ModelInputs(const study::StudySettings& settings) {
    std::vector<StudyInput> inputs{{"parameter file", settings.parameterFile}, {"driver file", settings.driverFile}};
    if (settings.observationFile) inputs.push_back({"observation file", *settings.observationFile});
    return inputs;
}

std::vector<std::string> ResultFileNames(study::MethodKind kind) {
    // These four names apply to every method; the loop adds those of the method's own files.
    std::vector<std::string> names{"study.toml", "members.csv", "study.json", std::string(kMemberSeriesName)};
    for (const ResultFile file : MethodFor(kind).ResultFiles()) names.emplace_back(ResultFileName(file));
    return names;
}

std::optional<ReplacedInput> InputReplacedByResults(const std::vector<StudyInput>& inputs, study::MethodKind kind,
                                                    const std::filesystem::path& folder) {
    // Result names form the outer loop, so with several clashes the earliest result name decides
    // which is returned.
    for (const std::string& name : ResultFileNames(kind)) {
        const std::filesystem::path result = folder / name;
        for (const StudyInput& input : inputs) {
            if (SameExistingFile(result.string(), input.file.string())) return ReplacedInput{input, result};
        }
    }
    return std::nullopt;
}

bool FolderHoldsInput(const std::vector<StudyInput>& inputs, const std::filesystem::path& folder) {
    for (const StudyInput& input : inputs) {
        // Made absolute first, because a bare name such as "drivers.csv" has an empty parent path.
        if (SameExistingFile(std::filesystem::absolute(input.file).parent_path().string(), folder.string())) return true;
    }
    return false;
}

}  // namespace fex::experiment

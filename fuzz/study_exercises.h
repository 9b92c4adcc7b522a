#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_parts.h"
#include "model/exceptions.h"
#include "study/model_symbols.h"
#include "study/study_file.h"
#include "studyrun/member_journal.h"
#include "studyrun/result_reader.h"

// The study's readers run over one input the way the programs use them. Their own
// Exception is a proper answer to bad input; anything else (another exception, a crash, a
// hang) is a fault. The fuzz targets and the corpus replay in the tests share these.
namespace fex::fuzzing {

inline const study::ModelSymbols& FuzzSymbols() {
    static const study::ModelSymbols symbols = study::BuiltInModelSymbols();
    return symbols;
}

// A study that reads must also write a text that reads back to the same study.
inline void ExerciseStudyFileReader(const std::string& fileName) {
    const std::string text = ReadInput(fileName);
    const std::filesystem::path file = "/fuzz/study.toml";
    study::StudySettings settings;
    try {
        settings = study::ParseStudyText(text, file, FuzzSymbols());
    } catch (const Exception&) {
        return;
    }
    const std::string written = study::StudyFileText(settings, file);
    std::string again;
    try {
        again = study::StudyFileText(study::ParseStudyText(written, file, FuzzSymbols()), file);
    } catch (const Exception& e) {
        throw std::logic_error(std::string("a written study does not read back: ") + e.what());
    }
    if (again != written) throw std::logic_error("a written study reads back as another study");
}

// members.csv and member_series.bin of a study of two parameters and one output, carried
// on by a resume that adds a member and finishes the record.
inline void ExerciseMemberJournal(const std::string& fileName) {
    const std::filesystem::path& folder = InputFolder("journal");
    WriteParts(folder, ReadInput(fileName), {"members.csv", "member_series.bin"});
    try {
        experiment::MemberJournal journal(folder, {"Womega", "mF"}, {"Wr_mean"}, true);
        journal.Start(true);
        std::size_t next = 0;
        while (journal.Recorded().count(next) != 0) ++next;
        experiment::MemberOutputs outputs;
        outputs.metrics = {1.5};
        outputs.times = {1, 2};
        outputs.series = {3, 4};
        journal.Write(next, {50, 40}, outputs);
        journal.Finish();
    } catch (const Exception&) {
    }
}

// A results folder: study.toml and the results files, read as the results window reads them.
inline void ExerciseResultsFolder(const std::string& fileName) {
    const std::filesystem::path& folder = InputFolder("results");
    WriteParts(folder, ReadInput(fileName),
               {"study.toml", "members.csv", "quantiles.csv", "sensitivity.csv", "trace.csv", "chains.csv",
                "posterior.csv"});
    try {
        const experiment::StudyResults results = experiment::ReadStudyResults(folder);
        (void)results.BestEvaluation();
        (void)results.PosteriorStart();
        (void)results.PosteriorConverged();
    } catch (const Exception&) {
    }
}

}  // namespace fex::fuzzing

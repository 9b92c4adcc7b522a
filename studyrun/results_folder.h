#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "study/study_settings.h"
#include "studyrun/result_columns.h"
#include "studyrun/result_rows.h"

namespace fex::experiment {

// The CSV files of a study's results folder, each by its one column list. The summary
// files are written whole or not at all; members.csv is the journal's, line by line.

extern const ResultsFile<QuantileRow> kQuantilesFile;
extern const ResultsFile<MorrisRow> kMorrisFile;  // sensitivity.csv of morris
extern const ResultsFile<SobolRow> kSobolFile;    // sensitivity.csv of sobol
extern const ResultsFile<TraceRow> kTraceFile;
extern const ResultsFile<ChainRow> kChainsFile;
extern const ResultsFile<PosteriorRow> kPosteriorFile;
extern const ResultsFile<MemberRow> kMembersFile;

// The names of the study's blocks of columns: its varied parameters and output metrics.
StudyColumns StudyColumnsOf(const study::StudySettings& settings);

// The header line, with its line end.
template <class Row>
std::string HeaderLine(const ResultsFile<Row>& file, const StudyColumns& names);

// Appends the row's line, with its line end, to `text` (the journal reuses one string for
// every line).
template <class Row>
void AppendLine(std::string& text, const ResultsFile<Row>& file, const StudyColumns& names, const Row& row);

template <class Row>
void WriteResultsFile(const std::filesystem::path& folder, const ResultsFile<Row>& file, const StudyColumns& names,
                      const std::vector<Row>& rows);

// The rows of `text`, the whole of `path` or its first lines: blank lines are skipped,
// columns found by their names in the header. Raises Exception naming the file (and the
// line) for a missing column, a line whose fields do not match the header, or a field
// that is not of its column's kind.
template <class Row>
std::vector<Row> ReadResultsText(std::string_view text, const std::filesystem::path& path, const ResultsFile<Row>& file,
                                 const StudyColumns& names);

template <class Row>
std::vector<Row> ReadResultsFile(const std::filesystem::path& folder, const ResultsFile<Row>& file,
                                 const StudyColumns& names);

// The shortest text that reads back to the same double; empty for NaN.
std::string NumberText(double value);

}  // namespace fex::experiment

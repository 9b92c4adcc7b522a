/*
 * Keeps a study's members on disk as they end, and loads them again when the study is carried on.
 * Start comes first, because it opens the streams that Write appends to; Finish closes them and
 * rewrites the CSV in member order. Members count from 0 in memory and from 1 in the CSV.
 */
#include "studyrun/member_journal.h"

#include <algorithm>
#include <charconv>

#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "model/exceptions.h"
#include "studyrun/result_write.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

std::FILE* Open(const fs::path& file, const char* mode) {
    std::FILE* f = std::fopen(file.c_str(), mode);
    if (f == nullptr) throw Exception("cannot write " + file.string());
    return f;
}

void WriteAll(std::FILE* f, const std::string& text, const fs::path& file) {
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
        throw Exception("cannot write " + file.string());
    }
}

// A member is on record only once the system has its bytes; a full disk often shows
// first here, when the buffer is handed over.
void Flush(std::FILE* f, const fs::path& file) {
    if (std::fflush(f) != 0) throw Exception("cannot write " + file.string());
}

}  // namespace

MemberJournal::MemberJournal(const fs::path& folder, std::vector<std::string> parameters,
                             std::vector<std::string> metricColumns, bool keepsSeries)
    : folder_(folder), columns_{std::move(parameters), std::move(metricColumns)}, keepsSeries_(keepsSeries) {}

MemberJournal::~MemberJournal() {
    // Finish sets both pointers to null after closing, so nothing is closed twice; this covers a
    // study that ended without it.
    if (csv_ != nullptr) std::fclose(csv_);
    if (series_ != nullptr) std::fclose(series_);
}

void MemberJournal::Start(bool resume) {
    fs::create_directories(folder_);
    const fs::path csv = CsvPath();
    recorded_.clear();
    if (resume && fs::exists(csv)) {
        // Reading comes before opening for append, because the readers may cut the files back and
        // new lines must follow the last whole one. ReadSeries runs second, since it removes
        // entries that ReadCsv put into `recorded_`.
        ReadCsv();
        if (keepsSeries_) ReadSeries();
        csv_ = Open(csv, "ab");
        if (keepsSeries_) series_ = Open(SeriesPath(), "ab");
        return;
    }
    csv_ = Open(csv, "wb");
    WriteAll(csv_, HeaderLine(kMembersFile, columns_), csv);
    // Flushed at once, so a study killed before its first member ends still leaves a header to
    // recognise on resuming.
    Flush(csv_, csv);
    if (keepsSeries_) series_ = Open(SeriesPath(), "wb");
}

void MemberJournal::ReadCsv() {
    const fs::path file = CsvPath();
    const std::string text = ReadWholeFile(file);
    const std::string header = HeaderLine(kMembersFile, columns_);
    // A text shorter than the header also fails this test. The next one then asks whether it is
    // the start of the header, as an empty file is too.
    if (text.compare(0, header.size(), header) != 0) {
        // A header cut off by the kill is the only partial line; anything else is another study.
        if (header.compare(0, text.size(), text) != 0) {
            throw Exception(file.string() + " holds the members of another study (its columns differ)");
        }
        fs::resize_file(file, 0);
        std::FILE* f = Open(file, "wb");
        WriteAll(f, header, file);
        std::fclose(f);
        return;
    }
    // A line without its end was being written when the study was stopped.
    const std::size_t whole = text.rfind('\n') + 1;
    // The parser sees the text only up to the last line end, so a cut-off line cannot raise an
    // error or pass for a member with shortened numbers.
    for (MemberRow& row : ReadResultsText(std::string_view(text).substr(0, whole), file, kMembersFile, columns_)) {
        JournalEntry e;
        e.parameters = std::move(row.parameters);
        e.outputs.objective = row.objective;
        e.outputs.metrics = std::move(row.metrics);
        // A row that did not complete gets a message even when its own is empty, so the entry
        // still carries an error.
        if (!row.completed) e.outputs.error = row.error.empty() ? "failed" : std::move(row.error);
        // The line of member 1 goes to key 0. When a member has two lines, the later one
        // overwrites the earlier.
        recorded_[row.member - 1] = std::move(e);
    }
    // If the last line end is byte 479 of 500, `whole` is 480 and the last 20 bytes are cut, so
    // the next appended line starts on its own.
    if (whole < text.size()) fs::resize_file(file, whole);
}

void MemberJournal::ReadSeries() {
    const fs::path file = SeriesPath();
    if (!fs::exists(file)) {
        std::fclose(Open(file, "wb"));
    }
    const std::string data = ReadWholeFile(file);
    std::size_t whole = 0;
    std::map<std::size_t, MemberSeries> found = ReadMemberSeries(data, whole);
    if (whole < data.size()) fs::resize_file(file, whole);
    // The loop moves the iterator itself, because erasing an entry already yields the next one.
    for (auto it = recorded_.begin(); it != recorded_.end();) {
        // Write stores no outputs over time for a failed member, so their absence is no reason to
        // run it again.
        if (it->second.outputs.Failed()) {
            ++it;
            continue;
        }
        const auto s = found.find(it->first);
        if (s == found.end()) {
            // Its line without its outputs cannot happen in the order they are written;
            // running it again is the safe answer.
            it = recorded_.erase(it);
            continue;
        }
        it->second.outputs.times = std::move(s->second.times);
        it->second.outputs.series = std::move(s->second.series);
        ++it;
    }
}

void MemberJournal::Finish() {
    // Closing hands over what is still buffered, so the text read back below holds all the lines.
    if (csv_ != nullptr) std::fclose(csv_);
    csv_ = nullptr;
    if (series_ != nullptr) std::fclose(series_);
    series_ = nullptr;
    const std::string text = ReadWholeFile(CsvPath());
    const std::size_t bodyStart = text.find('\n') + 1;
    std::vector<std::pair<std::size_t, std::string_view>> lines;
    for (std::size_t pos = bodyStart; pos < text.size();) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size() - 1;
        // The view keeps the line end, so lines can be joined again as they are. It points into
        // `text`, which must stay unchanged while `lines` is in use.
        const std::string_view line(text.data() + pos, end + 1 - pos);
        std::size_t number = 0;
        // Parsing stops at the first character after the digits: `12,0.5` gives 12. Sorting by
        // this number puts 2 before 10, which comparing the text would not.
        std::from_chars(line.data(), line.data() + line.size(), number);
        lines.emplace_back(number, line);
        pos = end + 1;
    }
    // The sort must be stable: lines with the same number keep their file order, and the loop
    // below relies on that to find the later one.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A member run again on resuming (its outputs over time were cut off) has two lines;
    // the later one stands.
    std::string sorted = text.substr(0, bodyStart);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1].first == lines[i].first) continue;
        sorted += lines[i].second;
    }
    WriteResultText(CsvPath(), sorted);
}

void MemberJournal::Write(std::size_t member, const std::vector<double>& parameters, const MemberOutputs& outputs) {
    // The outputs over time are flushed before the CSV line is written. A kill between the two
    // leaves a series without a line, and the member simply runs again; the other order could
    // leave a line whose series is missing.
    if (series_ != nullptr && !outputs.Failed()) {
        WriteMemberSeries(series_, SeriesPath(), member, outputs.times, outputs.series);
        Flush(series_, SeriesPath());
    }
    row_.member = member + 1;
    // `row_` and `line_` are refilled for each member to reuse their memory, so two calls to Write
    // must not overlap.
    row_.parameters.assign(parameters.begin(), parameters.end());
    row_.objective = outputs.objective;
    row_.metrics.assign(outputs.metrics.begin(), outputs.metrics.end());
    row_.completed = !outputs.Failed();
    row_.error = outputs.error;
    line_.clear();
    AppendLine(line_, kMembersFile, columns_, row_);
    WriteAll(csv_, line_, CsvPath());
    Flush(csv_, CsvPath());
}

}  // namespace fex::experiment

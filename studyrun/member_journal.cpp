#include "studyrun/member_journal.h"


#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "model/exceptions.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

void AppendNumber(std::string& line, double value) {
    if (std::isnan(value)) return;
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    line.append(buffer, end);
}

std::FILE* Open(const fs::path& file, const char* mode) {
    std::FILE* f = std::fopen(file.c_str(), mode);
    if (f == nullptr) throw Exception("cannot write " + file.string());
    return f;
}

void WriteAll(std::FILE* f, const void* data, std::size_t bytes, const fs::path& file) {
    if (bytes != 0 && std::fwrite(data, 1, bytes, f) != bytes) throw Exception("cannot write " + file.string());
}

}  // namespace

std::string NumberText(double value) {
    std::string s;
    AppendNumber(s, value);
    return s;
}

MemberJournal::MemberJournal(const fs::path& folder, std::vector<std::string> parameters,
                             std::vector<std::string> metricColumns, bool keepsSeries)
    : folder_(folder), parameters_(std::move(parameters)), metrics_(std::move(metricColumns)), keepsSeries_(keepsSeries) {}

MemberJournal::~MemberJournal() {
    if (csv_ != nullptr) std::fclose(csv_);
    if (series_ != nullptr) std::fclose(series_);
}

std::string MemberJournal::Header() const {
    std::string h = "member";
    for (const auto& p : parameters_) h += ',' + CsvLineField(p);
    h += ",objective";
    for (const auto& m : metrics_) h += ',' + CsvLineField(m);
    h += ",status,error\n";
    return h;
}

void MemberJournal::Start(bool resume) {
    fs::create_directories(folder_);
    const fs::path csv = CsvPath();
    const fs::path series = folder_ / "member_series.bin";
    recorded_.clear();
    if (resume && fs::exists(csv)) {
        ReadCsv();
        if (keepsSeries_) ReadSeries();
        csv_ = Open(csv, "ab");
        if (keepsSeries_) series_ = Open(series, "ab");
        return;
    }
    csv_ = Open(csv, "wb");
    const std::string header = Header();
    WriteAll(csv_, header.data(), header.size(), csv);
    std::fflush(csv_);
    if (keepsSeries_) series_ = Open(series, "wb");
}

void MemberJournal::ReadCsv() {
    const fs::path file = CsvPath();
    const std::string text = ReadWholeFile(file);
    const std::string header = Header();
    if (text.compare(0, header.size(), header) != 0) {
        // A header cut off by the kill is the only partial line; anything else is another study.
        if (header.compare(0, text.size(), text) != 0) {
            throw Exception(file.string() + " holds the members of another study (its columns differ)");
        }
        fs::resize_file(file, 0);
        std::FILE* f = Open(file, "wb");
        WriteAll(f, header.data(), header.size(), file);
        std::fclose(f);
        return;
    }
    const std::size_t columns = 1 + parameters_.size() + 1 + metrics_.size() + 2;
    std::size_t pos = header.size();
    std::size_t lineNumber = 1;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) break;  // the line being written when the study was stopped
        ++lineNumber;
        const auto fields = CsvFields(std::string_view(text).substr(pos, end - pos), file, lineNumber);
        pos = end + 1;
        if (fields.size() != columns) {
            throw Exception(file.string() + " line " + std::to_string(lineNumber) + ": " +
                            std::to_string(fields.size()) + " fields where the header has " + std::to_string(columns));
        }
        const double number = ParseCsvNumber(fields[0], file, lineNumber);
        if (!(number >= 1.0) || number != std::floor(number)) {
            throw Exception(file.string() + " line " + std::to_string(lineNumber) + ": bad member number");
        }
        JournalEntry e;
        std::size_t f = 1;
        for (std::size_t i = 0; i < parameters_.size(); ++i) e.parameters.push_back(ParseCsvNumber(fields[f++], file, lineNumber));
        e.outputs.objective = ParseCsvNumber(fields[f++], file, lineNumber);
        for (std::size_t i = 0; i < metrics_.size(); ++i) e.outputs.metrics.push_back(ParseCsvNumber(fields[f++], file, lineNumber));
        const std::string& status = fields[f++];
        e.outputs.error = fields[f];
        if (status == "failed" && e.outputs.error.empty()) e.outputs.error = "failed";
        if (status == "completed") e.outputs.error.clear();
        recorded_[static_cast<std::size_t>(number) - 1] = std::move(e);
    }
    if (pos < text.size()) fs::resize_file(file, pos);
}

void MemberJournal::ReadSeries() {
    const fs::path file = folder_ / "member_series.bin";
    if (!fs::exists(file)) {
        std::fclose(Open(file, "wb"));
    }
    const std::string data = ReadWholeFile(file);
    std::size_t pos = 0;
    std::map<std::size_t, std::pair<std::vector<double>, std::vector<double>>> found;
    while (pos + 3 * sizeof(std::uint64_t) <= data.size()) {
        std::uint64_t head[3];
        std::memcpy(head, data.data() + pos, sizeof head);
        const std::size_t bytes = (head[1] + head[2]) * sizeof(double);
        if (head[1] > data.size() || head[2] > data.size() || pos + sizeof head + bytes > data.size()) break;
        std::vector<double> times(head[1]), series(head[2]);
        std::memcpy(times.data(), data.data() + pos + sizeof head, head[1] * sizeof(double));
        std::memcpy(series.data(), data.data() + pos + sizeof head + head[1] * sizeof(double), head[2] * sizeof(double));
        found[head[0]] = {std::move(times), std::move(series)};
        pos += sizeof head + bytes;
    }
    if (pos < data.size()) fs::resize_file(file, pos);
    for (auto it = recorded_.begin(); it != recorded_.end();) {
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
        it->second.outputs.times = std::move(s->second.first);
        it->second.outputs.series = std::move(s->second.second);
        ++it;
    }
}

void MemberJournal::Finish() {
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
        const std::string_view line(text.data() + pos, end + 1 - pos);
        std::size_t number = 0;
        std::from_chars(line.data(), line.data() + line.size(), number);
        lines.emplace_back(number, line);
        pos = end + 1;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // A member run again on resuming (its outputs over time were cut off) has two lines;
    // the later one stands.
    std::string sorted = text.substr(0, bodyStart);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size() && lines[i + 1].first == lines[i].first) continue;
        sorted += lines[i].second;
    }
    WriteTextFileAtomically(CsvPath().string(), sorted);
}

void MemberJournal::Write(std::size_t member, const std::vector<double>& parameters, const MemberOutputs& outputs) {
    if (series_ != nullptr && !outputs.Failed()) {
        const std::uint64_t head[3] = {member, outputs.times.size(), outputs.series.size()};
        const fs::path file = folder_ / "member_series.bin";
        WriteAll(series_, head, sizeof head, file);
        WriteAll(series_, outputs.times.data(), outputs.times.size() * sizeof(double), file);
        WriteAll(series_, outputs.series.data(), outputs.series.size() * sizeof(double), file);
        std::fflush(series_);
    }
    line_.clear();
    line_ += std::to_string(member + 1);
    for (const double p : parameters) {
        line_ += ',';
        AppendNumber(line_, p);
    }
    line_ += ',';
    AppendNumber(line_, outputs.objective);
    for (std::size_t i = 0; i < metrics_.size(); ++i) {
        line_ += ',';
        AppendNumber(line_, i < outputs.metrics.size() ? outputs.metrics[i] : NaN);
    }
    line_ += outputs.Failed() ? ",failed," : ",completed,";
    line_ += CsvLineField(outputs.error);
    line_ += '\n';
    WriteAll(csv_, line_.data(), line_.size(), CsvPath());
    std::fflush(csv_);
}

}  // namespace fex::experiment

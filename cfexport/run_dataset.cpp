/*
 * Reads a model output file into a Dataset, one series for each column after the time. RunDataset
 * checks the header against the model's columns, records the run's details and inputs, and sets up
 * the empty series before the rows are read, because the row callback appends to them by position.
 * Only once all rows are in does it drop an initial row that has no date.
 */
#include "cfexport/run_dataset.h"

#include <filesystem>
#include <fstream>
#include <string_view>

#include "fileio/file_digest.h"
#include "fileio/output_table.h"
#include "model/exceptions.h"

namespace fex::cf {
namespace {

// Used both to cut out the first column's name and to work out the least length of a whole header
// line.
constexpr std::size_t kHeaderField = 26;  // the output file's 25 characters and a blank

// The result is a view into the caller's characters and must not outlive them.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Which columns a file holds is said by its first header line alone: the model's column
// names in fields of fixed width (a longer name widens its field), "Time" first.
void RequireOutputHeader(const std::string& fileName, std::size_t columns) {
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw EInOutError(fileName + ": cannot be opened for reading");
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view first = Trimmed(std::string_view(line).substr(0, kHeaderField));
    // Longer names only widen the line, so the width is a lower bound: a model with 3 columns
    // needs at least 78 characters. An empty file gives an empty first field and is refused here
    // as well.
    if (first != "Time" || line.size() < columns * kHeaderField) {
        throw EInOutError(fileName + " line 1: not an output file of the model: expected the header of its " +
                          std::to_string(columns) + " columns, \"Time\" first");
    }
}

// Recorded as absolute names, so that the file still says which inputs made it once it
// is read in another folder.
void AddInput(Dataset& d, const char* role, const std::string& path) {
    // An input that was not named leaves no trace in the dataset.
    if (path.empty()) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // If no absolute name can be formed, the path is recorded as given. The digest is always taken
    // through the path as given.
    d.inputs.push_back({role, error ? path : absolute.lexically_normal().string(), Sha256OfFile(path)});
}

}  // namespace

void DropUnplacedInitialRow(Dataset& d) {
    // Times 0, 1, 2 stay whole, while 0, 101, 102 lose the 0. A lone row labelled 0 also stays, as
    // no second row shows where the run started.
    if (d.modelTimes.size() < 2 || d.modelTimes[0] != 0.0 || d.modelTimes[1] == 1.0) return;
    d.modelTimes.erase(d.modelTimes.begin());
    const std::size_t quantiles = d.quantiles.size();
    for (SeriesVariable& series : d.variables) {
        // One time takes up one value in a plain series but a whole block of quantiles in the
        // other kind. Removing exactly that much keeps the sizes in step with modelTimes, as
        // WriteNetcdf requires.
        const std::size_t first = series.perQuantile ? quantiles : 1;
        series.values.erase(series.values.begin(), series.values.begin() + static_cast<std::ptrdiff_t>(first));
    }
}

Dataset RunDataset(const ModelData& model, const RunExport& request) {
    const ShownOutputTable columns = OutputTableColumns(model);
    const std::size_t count = columns.names.size();
    RequireOutputHeader(request.outputFile, count);

    Dataset d;
    d.title = "TRQ FEX model run " + request.outputFile;
    d.programVersion = request.programVersion;
    d.history = request.history;
    d.startDate = request.startDate;
    d.site = request.site;
    AddInput(d, "parameter_file", request.parameterFile);
    AddInput(d, "driver_file", request.driverFile);
    AddInput(d, "model_output_file", request.outputFile);

    // Column 0 is the time, which goes to modelTimes, so column k belongs to variables[k - 1].
    for (std::size_t k = 1; k < count; ++k) {
        SeriesVariable series;
        series.name = columns.symbols[k];
        series.longName = columns.names[k];
        series.modelSymbol = columns.symbols[k];
        series.modelUnits = columns.units[k];
        d.variables.push_back(std::move(series));
    }
    try {
        ForEachOutputRow(model, request.outputFile, [&d, count](const double* row) {
            d.modelTimes.push_back(row[0]);
            for (std::size_t k = 1; k < count; ++k) d.variables[k - 1].values.push_back(row[k]);
            return true;
        });
    } catch (const Exception& error) {
        // An error that already names the file passes on unchanged, keeping its type; any other
        // gets the name put in front.
        const std::string what = error.what();
        if (what.find(request.outputFile) != std::string::npos) throw;
        throw EInOutError(request.outputFile + ": " + what);
    }
    if (d.modelTimes.empty()) throw EInOutError(request.outputFile + ": holds no rows, only the header lines");
    DropUnplacedInitialRow(d);
    return d;
}

}  // namespace fex::cf

#include "ui/output_display/output_table_model.h"

#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/desktop_model/desktop_model.h"
#include "fileio/number_format.h"
#include "fileio/output_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex::ui {
namespace {

// Columns of the file in memory order: the time, the drivers, the states, then the
// process entries after the derivatives.
struct ModelColumns {
    int drivers = std::max(0, ModelDef.NumDrivers);
    int states = std::max(0, ModelDef.NumStates);
    int processes = std::max(0, ModelDef.NumProcesses);
    int Count() const { return 1 + drivers + std::max(states, processes); }
};

// Reads each row of an output file into `numbers` (laid out as the table's columns) and
// hands it to `take`. The model's arrays are left alone: reading goes into copies.
template <typename Take>
void ReadRows(const std::string& fileName, Take&& take) {
    const ModelColumns c;
    auto drivers = std::make_unique<TDriverArray>(DriverVars);
    auto states = std::make_unique<TStateArray>(StateVars);
    auto processes = std::make_unique<TProcessArray>(ProcessVars);
    std::vector<double> numbers(static_cast<std::size_t>(c.Count()));
    OpenOutputFile(fileName, c.states, *states, false, *processes, c.processes);
    try {
        double time = 0;
        while (ReadOutputRow(time, *drivers, *processes, c.processes, *states, c.states)) {
            double* out = numbers.data();
            *out++ = time;
            for (int i = 1; i <= c.drivers; ++i) *out++ = (*drivers)[i].Value;
            for (int i = 1; i <= c.states; ++i) *out++ = (*states)[i].Value;
            for (int i = c.states + 1; i <= c.processes; ++i) *out++ = (*processes)[i].Value;
            if (!take(numbers.data())) break;
        }
    } catch (...) {
        CloseOutputFile();
        throw;
    }
    CloseOutputFile();
}

QString CsvField(const QString& text) {
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) || text != text.trimmed();
    if (!quote) return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

double RoundToSignificant(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? 0.0 : value;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

OutputTableModel::OutputTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void OutputTableModel::DefineColumns() {
    beginResetModel();
    const ModelColumns c;
    names_.clear();
    units_.clear();
    names_.push_back(QStringLiteral("Time"));
    units_.push_back(QString::fromStdString(ModelDef.TimeUnit));
    for (int i = 1; i <= c.drivers; ++i) {
        names_.push_back(QString::fromStdString(DriverVars[i].Name));
        units_.push_back(QString::fromStdString(DriverVars[i].Units));
    }
    for (int i = 1; i <= c.states; ++i) {
        names_.push_back(QString::fromStdString(StateVars[i].Name));
        units_.push_back(QString::fromStdString(StateVars[i].Units));
    }
    for (int i = c.states + 1; i <= c.processes; ++i) {
        names_.push_back(QString::fromStdString(ProcessVars[i].Name));
        units_.push_back(QString::fromStdString(ProcessVars[i].Units));
    }
    values_.clear();
    values_.shrink_to_fit();
    rows_ = 0;
    endResetModel();
}

void OutputTableModel::ClearRows() {
    beginResetModel();
    values_.clear();
    values_.shrink_to_fit();
    rows_ = 0;
    endResetModel();
}

void OutputTableModel::AppendRow(const double* numbers) {
    const std::size_t columns = names_.size();
    values_.push_back(RoundToSignificant(numbers[0], TimeDigits));
    for (std::size_t k = 1; k < columns; ++k) values_.push_back(RoundToSignificant(numbers[k], ValueDigits));
    ++rows_;
}

void OutputTableModel::LoadFile(const std::string& fileName) {
    ClearRows();
    if (names_.empty()) return;
    // One allocation for the whole file, so that a large file does not pass through the
    // doubling growth of the store (which would briefly need half as much again).
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(fileName, ec);
    if (!ec) {
        const std::size_t rowBytes = names_.size() * 26 + 2;
        values_.reserve((static_cast<std::size_t>(bytes) / rowBytes + 1) * names_.size());
    }
    beginResetModel();
    try {
        ReadRows(fileName, [this](const double* numbers) {
            AppendRow(numbers);
            return true;
        });
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

QString OutputTableModel::CellText(int dataRow, int column) const {
    char text[MaxNumberChars];
    const char* end = WriteGeneral(text, Value(dataRow, column), column == 0 ? TimeDigits : ValueDigits);
    return QString::fromLatin1(text, static_cast<int>(end - text));
}

int OutputTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || names_.empty() ? 0 : rows_ + 1;
}

int OutputTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant OutputTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    if (index.row() == 0) return ColumnUnits(index.column());
    return CellText(index.row() - 1, index.column());
}

QVariant OutputTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section;
    if (section < 0 || section >= ColumnCount()) return {};
    return QString::number(section) + QLatin1Char('\n') + ColumnName(section);
}

void ExportOutputCsv(const std::string& outputFile, const std::string& csvFile, const OutputTableModel& table,
                     int rowLimit) {
    QSaveFile out(QString::fromStdString(csvFile));
    if (!out.open(QIODevice::WriteOnly)) throw EInOutError(out.errorString().toStdString());
    const int columns = table.ColumnCount();
    QString header;
    QString units;
    for (int k = 0; k < columns; ++k) {
        if (k > 0) {
            header += QLatin1Char(',');
            units += QLatin1Char(',');
        }
        header += CsvField(table.ColumnName(k));
        units += CsvField(table.ColumnUnits(k));
    }
    out.write((header + QLatin1String("\r\n") + units + QLatin1String("\r\n")).toUtf8());
    std::string line;
    int rows = 0;
    if (rowLimit > 0) {
        ReadRows(outputFile, [&](const double* numbers) {
            line.clear();
            for (int k = 0; k < columns; ++k) {
                if (k > 0) line += ',';
                char text[64];
                const auto written = std::to_chars(text, text + sizeof text, numbers[k]);
                line.append(text, written.ptr);
            }
            line += "\r\n";
            out.write(line.data(), static_cast<qint64>(line.size()));
            return ++rows < rowLimit;
        });
    }
    if (!out.commit()) throw EInOutError(out.errorString().toStdString());
}

}  // namespace fex::ui

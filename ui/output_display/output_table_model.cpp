/*
 * Keeps one output table behind a shared pointer and shows it through Qt's table model calls. The
 * table is not edited in place: defining the columns, clearing the rows and loading a file each
 * put a new one in table_ inside a model reset, so the views read everything again and a holder of
 * the old pointer keeps its rows. The columns must be defined before a file is loaded, because the
 * load starts from the columns already there. The CSV export takes only the headings from the
 * model and reads the numbers from the file again.
 */
#include "ui/output_display/output_table_model.h"

#include <QSaveFile>
#include <charconv>
#include <string>

#include "fileio/csv_text.h"
#include "fileio/number_format.h"
#include "fileio/output_table.h"
#include "model/exceptions.h"

namespace fex::ui {

OutputTableModel::OutputTableModel(const ModelData& model, QObject* parent)
    : QAbstractTableModel(parent), model_(model), table_(std::make_shared<fex::ShownOutputTable>()) {}

// names_ is rebuilt only here. Clearing and loading start from a copy of these columns, which
// keeps names_ in step with the table.
void OutputTableModel::DefineColumns() {
    beginResetModel();
    table_ = std::make_shared<fex::ShownOutputTable>(OutputTableColumns(model_));
    names_.clear();
    for (const std::string& name : table_->names) names_.push_back(QString::fromStdString(name));
    endResetModel();
}

namespace {

fex::ShownOutputTable ColumnsOnly(const fex::ShownOutputTable& table) {
    fex::ShownOutputTable columns;
    columns.names = table.names;
    columns.units = table.units;
    columns.symbols = table.symbols;
    return columns;
}

}  // namespace

void OutputTableModel::ClearRows() {
    if (table_->rows == 0 && table_->values.empty()) return;
    beginResetModel();
    table_ = std::make_shared<fex::ShownOutputTable>(ColumnsOnly(*table_));
    endResetModel();
}

std::string OutputTableModel::LoadFile(const std::string& fileName) {
    // The old rows go first, unless a kept run holds them, so a large file is not held twice.
    ClearRows();
    beginResetModel();
    table_ = std::make_shared<fex::ShownOutputTable>(ReadOutputTable(model_, fileName, ColumnsOnly(*table_)));
    endResetModel();
    // The failure text comes with the table, so the rows read before the failure are already on
    // show when the caller gets it.
    return table_->failure;
}

QString OutputTableModel::ColumnUnits(int column) const {
    return QString::fromStdString(table_->units[static_cast<std::size_t>(column)]);
}

QString OutputTableModel::ColumnSymbol(int column) const {
    const auto k = static_cast<std::size_t>(column);
    // The symbols may be fewer than the columns; a column past their end has an empty one.
    return k < table_->symbols.size() ? QString::fromStdString(table_->symbols[k]) : QString();
}

QString OutputTableModel::CellText(int dataRow, int column) const {
    char text[MaxNumberChars];
    const char* end = WriteGeneral(text, Value(dataRow, column), column == 0 ? TableTimeDigits : TableValueDigits);
    return QString::fromLatin1(text, static_cast<int>(end - text));
}

int OutputTableModel::CellTextInto(int dataRow, int column, char* text) const {
    return static_cast<int>(
        WriteGeneral(text, Value(dataRow, column), column == 0 ? TableTimeDigits : TableValueDigits) - text);
}

int OutputTableModel::rowCount(const QModelIndex& parent) const {
    // Without columns there is no units row either. With them, 100 data rows give 101 view rows.
    return parent.isValid() || names_.empty() ? 0 : DataRowCount() + 1;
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
    // The units row is numbered 0, so the data rows count from 1.
    if (orientation == Qt::Vertical) return section;
    if (section < 0 || section >= ColumnCount()) return {};
    const QString name = ColumnName(section).trimmed();
    QString heading = QString::number(section) + QLatin1Char('\n') + name;
    const QString symbol = ColumnSymbol(section);
    // A symbol that repeats the name, apart from case, is left out: column 3 with name "Depth" and
    // symbol "depth" is headed "3" and "Depth" only.
    if (!symbol.isEmpty() && symbol.compare(name, Qt::CaseInsensitive) != 0) heading += QLatin1Char('\n') + symbol;
    return heading;
}

void ExportOutputCsv(const std::string& outputFile, const std::string& csvFile, const OutputTableModel& table,
                     int rowLimit) {
    // QSaveFile replaces the target only at commit, so an error raised while reading the rows
    // leaves an existing file as it was.
    QSaveFile out(QString::fromStdString(csvFile));
    if (!out.open(QIODevice::WriteOnly)) throw EInOutError(out.errorString().toStdString());
    const int columns = table.ColumnCount();
    std::string header;
    std::string units;
    for (int k = 0; k < columns; ++k) {
        if (k > 0) {
            header += ',';
            units += ',';
        }
        header += CsvField(table.ColumnName(k).toStdString());
        units += CsvField(table.ColumnUnits(k).toStdString());
    }
    const std::string heading = header + "\r\n" + units + "\r\n";
    out.write(heading.data(), static_cast<qint64>(heading.size()));
    std::string line;
    int rows = 0;
    // The callback tests the limit after writing a row, so a limit of 0 has to skip the reading
    // altogether.
    if (rowLimit > 0) {
        ForEachOutputRow(table.Model(), outputFile, [&](const double* numbers) {
            line.clear();
            for (int k = 0; k < columns; ++k) {
                if (k > 0) line += ',';
                char text[64];
                // The shortest form of a double takes at most 24 characters, so the buffer cannot
                // overflow.
                const auto written = std::to_chars(text, text + sizeof text, numbers[k]);
                line.append(text, written.ptr);
            }
            line += "\r\n";
            out.write(line.data(), static_cast<qint64>(line.size()));
            return ++rows < rowLimit;
        });
    }
    // A failed write also makes commit fail, which is why the results of the writes above are not
    // tested.
    if (!out.commit()) throw EInOutError(out.errorString().toStdString());
}

}  // namespace fex::ui

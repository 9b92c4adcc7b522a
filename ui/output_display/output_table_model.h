#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <string>
#include <vector>

namespace fex::ui {

// The loaded rows of an output file. The numbers are stored as the table shows them:
// the time to 15 significant digits, every other value to 6, so that a chart drawn from
// the table plots exactly the numbers the user reads. Names and units come from the
// model definitions, not from the file's header lines.
//
// Row 0 of the view is the units row; data row r (from 0) is view row r + 1. The column
// numbers and names form the header.
class OutputTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit OutputTableModel(QObject* parent = nullptr);

    // Takes the columns from the model definitions; no data rows.
    void DefineColumns();
    void ClearRows();
    // Reads every row of the file, keeping those read before a failure, which is then
    // raised. The file is closed in every case.
    void LoadFile(const std::string& fileName);

    int ColumnCount() const { return static_cast<int>(names_.size()); }
    int DataRowCount() const { return rows_; }
    const QString& ColumnName(int column) const { return names_[static_cast<std::size_t>(column)]; }
    const QString& ColumnUnits(int column) const { return units_[static_cast<std::size_t>(column)]; }
    double Value(int dataRow, int column) const {
        return values_[static_cast<std::size_t>(dataRow) * names_.size() + static_cast<std::size_t>(column)];
    }
    // The cell's text: "%g" for the time, "%.6g" for the rest.
    QString CellText(int dataRow, int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void AppendRow(const double* numbers);

    std::vector<QString> names_;
    std::vector<QString> units_;
    std::vector<double> values_;
    int rows_ = 0;
};

// The significant digits the table shows: 15 for the time column, 6 for the others.
inline constexpr int TimeDigits = 15;
inline constexpr int ValueDigits = 6;

// The number that `value` rendered with `digits` significant digits reads back as.
double RoundToSignificant(double value, int digits);

// Writes the file's rows, at most `rowLimit` of them, as comma-separated text: a row of
// names, a row of units, then the numbers as the file holds them (shortest text that
// reads back to the same double, "." as decimal point). Raises the file layer's errors.
void ExportOutputCsv(const std::string& outputFile, const std::string& csvFile, const OutputTableModel& table,
                     int rowLimit);

}  // namespace fex::ui

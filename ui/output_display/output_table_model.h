#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "fileio/output_table.h"
#include "model/stypes.h"

namespace fex::ui {

// The display's view of the output table that the file layer reads (fileio/output_table.h).
//
// Row 0 of the view is the units row; data row r (from 0) is view row r + 1. The column
// numbers and names form the header.
class OutputTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // `model` gives the columns; it must outlive the table.
    explicit OutputTableModel(const ModelData& model, QObject* parent = nullptr);

    // Takes the columns from the model definitions; no data rows.
    void DefineColumns();
    void ClearRows();
    // Reads every row of the file, keeping those read before a failure; returns what
    // went wrong then, an empty text when the whole file was read.
    std::string LoadFile(const std::string& fileName);

    int ColumnCount() const { return table_->ColumnCount(); }
    int DataRowCount() const { return table_->rows; }
    const QString& ColumnName(int column) const { return names_[static_cast<std::size_t>(column)]; }
    QString ColumnUnits(int column) const;
    QString ColumnSymbol(int column) const;
    double Value(int dataRow, int column) const { return table_->Value(dataRow, column); }
    // The rows as read; a load replaces them with new ones and leaves these to whoever
    // still holds them (a kept run).
    std::shared_ptr<const fex::ShownOutputTable> Rows() const { return table_; }
    // The model whose columns the table has.
    const ModelData& Model() const { return model_; }
    // The cell's text: "%g" for the time, "%.6g" for the rest.
    QString CellText(int dataRow, int column) const;
    // CellText's characters written at `text` (room for MaxNumberChars), without making a
    // QString; returns how many.
    int CellTextInto(int dataRow, int column, char* text) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const ModelData& model_;
    std::shared_ptr<const fex::ShownOutputTable> table_;
    // The names as the series lists and the chart compare them, converted once.
    std::vector<QString> names_;
};

// Writes the file's rows, at most `rowLimit` of them, as comma-separated text: a row of
// names, a row of units, then the numbers as the file holds them (shortest text that
// reads back to the same double, "." as decimal point). Raises the file layer's errors.
void ExportOutputCsv(const std::string& outputFile, const std::string& csvFile, const OutputTableModel& table,
                     int rowLimit);

}  // namespace fex::ui

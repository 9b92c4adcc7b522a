/*
 * Serves a run of parameters to a table view from a working copy. Take copies the rows in, setData
 * changes a value's text, and GiveBack writes the numbers to the same indices. In between, a value
 * may be text that is no number; that shows only when Value or GiveBack reads it.
 */
#include "ui/parameter_table_model.h"

namespace fex::ui {

namespace {

const QStringList& Headings() {
    static const QStringList headings{QStringLiteral("Parameter"), QStringLiteral("Parameter Name"),
                                      QStringLiteral("Parameter Value"), QStringLiteral("Parameter Units")};
    return headings;
}

}  // namespace

ParameterTableModel::ParameterTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void ParameterTableModel::Take(const TParamArray& params, int first, int count) {
    // A model reset would close an open cell editor and lose the current cell. When the same range
    // is taken again, only the value cells are announced as changed.
    const bool inPlace = first == first_ && count == static_cast<int>(rows_.size());
    if (!inPlace) beginResetModel();
    first_ = first;
    rows_.resize(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
        // Row 0 is parameter `first`: first 5 and count 3 copy entries 5, 6 and 7.
        rows_[static_cast<std::size_t>(row)] = VariableRow::Of(params[first + row]);
        if (inPlace) {
            const QModelIndex cell = index(row, ValueColumn);
            emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
        }
    }
    if (!inPlace) endResetModel();
}

double ParameterTableModel::Value(int row) const { return rows_.at(static_cast<std::size_t>(row)).value.Value(); }

// Check each row with Value beforehand: an error raised at row 2 would come after rows 0 and 1
// were written.
void ParameterTableModel::GiveBack(TParamArray& params) const {
    for (std::size_t row = 0; row < rows_.size(); ++row)
        params[first_ + static_cast<int>(row)].Value = rows_[row].value.Value();
}

QString ParameterTableModel::Cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows_[static_cast<std::size_t>(row)].Text(column - SymbolColumn);
}

int ParameterTableModel::rowCount(const QModelIndex& parent) const {
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ParameterTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ParameterTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(index.row(), index.column());
    return {};
}

// Stores the text as typed, without parsing it, so a wrong entry stays in the cell to be
// corrected.
bool ParameterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.column() != ValueColumn || index.row() >= rowCount())
        return false;
    rows_[static_cast<std::size_t>(index.row())].value.SetText(value.toString().toStdString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ParameterTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (index.column() == ValueColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

QVariant ParameterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section < Headings().size() ? Headings()[section] : QString();
    // Rows are labelled from 1, whatever index the first parameter has in the model.
    return section + 1;
}

}  // namespace fex::ui

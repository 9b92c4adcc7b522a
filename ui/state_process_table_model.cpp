#include "ui/state_process_table_model.h"

#include <QColor>

namespace fex::ui {

namespace {

// Cells the user cannot change are painted in the scroll-bar grey of the desktop.
const QColor kReadOnlyCell(200, 200, 200);

bool IsCheckColumn(int column) {
    return column == DataGridModel::HoldColumn || column == DataGridModel::ResetColumn;
}

}  // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::SetMode(Mode mode) {
    beginResetModel();
    mode_ = mode;
    endResetModel();
}

void DataGridModel::SetHeadings(const QStringList& headings) {
    headings_ = headings;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void DataGridModel::Reset(int rows) {
    beginResetModel();
    rows_.clear();
    rows_.resize(rows);
    endResetModel();
}

bool DataGridModel::Valid(int row, int column) const {
    return row >= 0 && row < rows_.size() && column >= 0 && column < ColumnCount;
}

QString DataGridModel::Cell(int row, int column) const {
    return Valid(row, column) ? rows_[row].cells[static_cast<std::size_t>(column)] : QString();
}

void DataGridModel::SetCell(int row, int column, const QString& text) {
    if (!Valid(row, column)) return;
    rows_[row].cells[static_cast<std::size_t>(column)] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void DataGridModel::SetTexts(int row, const QString& symbol, const QString& name, const QString& value,
                             const QString& units) {
    if (!Valid(row, 0)) return;
    auto& cells = rows_[row].cells;
    cells[SymbolColumn] = symbol;
    cells[NameColumn] = name;
    cells[ValueColumn] = value;
    cells[UnitsColumn] = units;
}

void DataGridModel::Refresh(int firstRow, int lastRow) {
    if (rows_.isEmpty()) return;
    firstRow = qBound(0, firstRow, static_cast<int>(rows_.size()) - 1);
    lastRow = qBound(firstRow, lastRow, static_cast<int>(rows_.size()) - 1);
    emit dataChanged(index(firstRow, 0), index(lastRow, ColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

bool DataGridModel::Checked(int row, int column) const {
    return Valid(row, column) && IsCheckColumn(column) && rows_[row].checks[static_cast<std::size_t>(column)];
}

void DataGridModel::SetChecked(int row, int column, bool checked) {
    if (!Valid(row, column) || !IsCheckColumn(column)) return;
    rows_[row].checks[static_cast<std::size_t>(column)] = checked;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Valid(index.row(), index.column())) return {};
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return IsCheckColumn(column) ? QVariant() : QVariant(Cell(index.row(), column));
        case Qt::CheckStateRole:
            if (!IsCheckColumn(column)) return {};
            return Checked(index.row(), column) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (IsCheckColumn(column)) return QVariant(Qt::AlignCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            if (mode_ == Mode::States && column == ValueColumn) return {};
            return kReadOnlyCell;
        default:
            return {};
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !Valid(index.row(), index.column())) return false;
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const int column = index.column();
    if (role == Qt::CheckStateRole && IsCheckColumn(column)) {
        const bool checked = value.toInt() == Qt::Checked;
        SetChecked(index.row(), column, checked);
        emit CheckBoxClicked(index.row(), column, checked);
        return true;
    }
    if (role == Qt::EditRole && column == ValueColumn) {
        SetCell(index.row(), column, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (mode_ == Mode::Processes) return Qt::ItemIsEnabled;
    if (IsCheckColumn(index.column())) return Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    if (index.column() == ValueColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) {
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    }
    if (role == Qt::DisplayRole) return section < headings_.size() ? headings_[section] : QString();
    if (role == Qt::TextAlignmentRole)
        return IsCheckColumn(section) ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

}  // namespace fex::ui

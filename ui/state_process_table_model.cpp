/*
 * Holds the rows of the grid as a working copy, so edits of the value column touch nothing outside
 * until GiveBackStates is called. The source arrays count from 1 and the rows from 0, so states[1]
 * is row 0. Both Take methods refill the rows through Retake, which also sets the mode; the mode
 * then decides in flags what can be edited, and setData follows flags. Value texts are kept as
 * typed and become numbers only in Value and GiveBackStates.
 */
#include "ui/state_process_table_model.h"

#include <QColor>
#include <algorithm>

namespace fex::ui {

namespace {

// Cells the user cannot change are painted in the scroll-bar grey of the desktop.
const QColor kReadOnlyCell(200, 200, 200);

bool IsCheckColumn(int column) {
    return column == DataGridModel::HoldColumn || column == DataGridModel::ResetColumn;
}

}  // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::SetHeadings(const QStringList& headings) {
    headings_ = headings;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

// Calls fill with the one-based array index and the row at index minus 1, all inside one model
// reset, so views drop their old indexes. A negative count gives an empty table.
template <typename Fill>
void DataGridModel::Retake(Mode mode, int count, Fill&& fill) {
    beginResetModel();
    mode_ = mode;
    // Starts from blank rows, so a fill that sets only the variable leaves both marks false.
    rows_.assign(static_cast<std::size_t>(std::max(0, count)), Row{});
    for (int i = 1; i <= count; ++i) fill(i, rows_[static_cast<std::size_t>(i - 1)]);
    endResetModel();
}

void DataGridModel::TakeStates(const TStateArray& states, int count) {
    Retake(Mode::States, count, [&states](int i, Row& row) {
        row = {VariableRow::Of(states[i]), states[i].HoldConstant, states[i].Reset};
    });
}

void DataGridModel::TakeProcesses(const TProcessArray& processes, int count) {
    Retake(Mode::Processes, count, [&processes](int i, Row& row) {
        row.variable = VariableRow::Of(processes[i]);
    });
}

// Changes the values without a reset, so the view keeps its selection and scroll position. The
// rows must still be those of the last TakeProcesses, in the same order, since just the numbers
// are replaced.
void DataGridModel::RetakeProcessValues(const TProcessArray& processes) {
    // With no rows the last index below would be invalid.
    if (rows_.empty()) return;
    for (std::size_t r = 0; r < rows_.size(); ++r) rows_[r].variable.value = NumberCell(processes[static_cast<int>(r) + 1].Value);
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1), {Qt::DisplayRole, Qt::EditRole});
}

double DataGridModel::Value(int row) const { return rows_.at(static_cast<std::size_t>(row)).variable.value.Value(); }

// Converts while it writes: a bad text in row 2 raises its error after states 1 and 2 have been
// given back. Callers therefore try Value on every row first.
void DataGridModel::GiveBackStates(TStateArray& states) const {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        Tstatevariable& state = states[static_cast<int>(r) + 1];
        state.Value = rows_[r].variable.value.Value();
        state.HoldConstant = rows_[r].hold;
        state.Reset = rows_[r].reset;
    }
}

// Mode and headings stay as they were; just the rows are replaced.
void DataGridModel::Clear(int rows) {
    beginResetModel();
    rows_.assign(static_cast<std::size_t>(std::max(0, rows)), Row{});
    endResetModel();
}

bool DataGridModel::Valid(int row, int column) const {
    return row >= 0 && row < rowCount() && column >= 0 && column < ColumnCount;
}

QString DataGridModel::Cell(int row, int column) const {
    if (!Valid(row, column)) return {};
    // Columns 2 to 5 become fields 0 to 3 of the variable row.
    return rows_[static_cast<std::size_t>(row)].variable.Text(column - SymbolColumn);
}

bool DataGridModel::Checked(int row, int column) const {
    if (!Valid(row, column) || !IsCheckColumn(column)) return false;
    const Row& r = rows_[static_cast<std::size_t>(row)];
    return column == HoldColumn ? r.hold : r.reset;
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
            // Mark columns have no text, and the other columns have no check state;
            // CentredCheckDelegate tells them apart by that.
            return IsCheckColumn(column) ? QVariant() : QVariant(Cell(index.row(), column));
        case Qt::CheckStateRole:
            if (!IsCheckColumn(column)) return {};
            return Checked(index.row(), column) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (IsCheckColumn(column)) return QVariant(Qt::AlignCenter);
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::BackgroundRole:
            // The value column of a states list keeps the view's own background; all other cells,
            // marks included, turn grey.
            if (mode_ == Mode::States && column == ValueColumn) return {};
            return kReadOnlyCell;
        default:
            return {};
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !Valid(index.row(), index.column())) return false;
    // Refuses writes from code as well as from the user: in Processes mode no cell has either
    // flag.
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
    const int column = index.column();
    Row& row = rows_[static_cast<std::size_t>(index.row())];
    if (role == Qt::CheckStateRole && IsCheckColumn(column)) {
        const bool checked = value.toInt() == Qt::Checked;
        (column == HoldColumn ? row.hold : row.reset) = checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        // Sent after the row holds the new mark, so a slot that reads Checked sees it.
        emit CheckBoxClicked(index.row(), column, checked);
        return true;
    }
    if (role == Qt::EditRole && column == ValueColumn) {
        // The text is accepted even when it is no number; the error comes up later, in Value.
        row.variable.value.SetText(value.toString().toStdString());
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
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

// Rows are numbered from 1 like the model's arrays. A column beyond the headings set so far gets
// an empty heading.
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

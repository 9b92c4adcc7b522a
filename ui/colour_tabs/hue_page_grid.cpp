#include "ui/colour_tabs/hue_page_grid.h"

#include <QItemSelectionModel>
#include <QTimer>

namespace fex::ui {

StringGridModel::StringGridModel(int columns, QStringList headings, QObject* parent)
    : QAbstractTableModel(parent), columns_(columns), headings_(std::move(headings)), editable_(columns, false) {}

void StringGridModel::SetRowCount(int rows) {
    beginResetModel();
    rows_.resize(rows);
    for (auto& row : rows_) {
        while (row.size() < columns_) row.append(QString());
    }
    endResetModel();
}

QString StringGridModel::Cell(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_) return {};
    return rows_[row][column];
}

void StringGridModel::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_) return;
    rows_[row][column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

void StringGridModel::SetEditableColumn(int column, bool editable) {
    if (column >= 0 && column < columns_) editable_[column] = editable;
}

bool StringGridModel::IsEditableColumn(int column) const {
    return column >= 0 && column < columns_ && editable_[column];
}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int StringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(index.row(), index.column());
    return {};
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    SetCell(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (IsEditableColumn(index.column())) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    return Qt::ItemIsEnabled;
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section < headings_.size() ? headings_[section] : QString();
    return section + 1;
}

void KeepCurrentOnSelectableCells(QAbstractItemView* view) {
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) return;
    QObject::connect(selection, &QItemSelectionModel::currentChanged, view,
                     [selection](const QModelIndex& current, const QModelIndex& previous) {
                         if (!current.isValid() || (current.flags() & Qt::ItemIsSelectable)) return;
                         const bool back = previous.isValid() && (previous.flags() & Qt::ItemIsSelectable);
                         selection->setCurrentIndex(back ? QModelIndex(previous) : QModelIndex(),
                                                    QItemSelectionModel::NoUpdate);
                     });
}

THueSheetGrid::THueSheetGrid(QWidget* parent) : QTableView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
}

void THueSheetGrid::CommitEditor() {
    if (QWidget* editor = indexWidget(currentIndex())) commitData(editor);
}

void THueSheetGrid::GoToCell(int row, int column) {
    if (!model()) return;
    const QModelIndex cell = model()->index(row, column);
    if (!cell.isValid()) return;
    setCurrentIndex(cell);
    scrollTo(cell);
    OpenEditor();
}

void THueSheetGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Opening the editor inside the change notification would race the view's own
    // editor handling; one turn of the event loop later it is safe.
    if (alwaysShowEditor_) QTimer::singleShot(0, this, [this] { OpenEditor(); });
}

void THueSheetGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (alwaysShowEditor_ && state() != QAbstractItemView::EditingState) OpenEditor();
}

void THueSheetGrid::OpenEditor() {
    if (!alwaysShowEditor_ || !isVisible()) return;
    const QModelIndex cell = currentIndex();
    if (cell.isValid() && (cell.flags() & Qt::ItemIsEditable) && state() != QAbstractItemView::EditingState)
        edit(cell);
}

}  // namespace fex::ui

/*
 * Keeps a table view's current cell where it can be worked on. One function hooks a view's
 * selection model and steps back from unselectable cells; the grid class opens an editor when the
 * current cell moves or focus arrives. Cell jumps, focus and the delayed call after a move all end
 * in OpenEditor, which alone decides whether an editor opens.
 */
#include "ui/colour_tabs/hue_page_grid.h"

#include <QItemSelectionModel>
#include <QTimer>

namespace fex::ui {

void KeepCurrentOnSelectableCells(QAbstractItemView* view) {
    QItemSelectionModel* selection = view->selectionModel();
    if (!selection) return;
    QObject::connect(selection, &QItemSelectionModel::currentChanged, view,
                     [selection](const QModelIndex& current, const QModelIndex& previous) {
                         if (!current.isValid() || (current.flags() & Qt::ItemIsSelectable)) return;
                         // Setting the index here emits currentChanged again; the nested call
                         // returns at once, because its new current cell is selectable or invalid.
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
    // The editor stays open after the commit, so typing can go on in the same cell.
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
    // GoToCell opens the editor directly, and the timer queued by its cell change arrives
    // afterwards; the state test makes that second call do nothing.
    if (cell.isValid() && (cell.flags() & Qt::ItemIsEditable) && state() != QAbstractItemView::EditingState)
        edit(cell);
}

}  // namespace fex::ui

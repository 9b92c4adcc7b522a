#pragma once

#include <QString>
#include <QStyledItemDelegate>

class QListWidget;
class QListWidgetItem;

namespace fex::ui {

class OutputTableModel;

// What a series list item holds beside its text (the column's name).
enum SeriesItemRole { SeriesColumnRole = Qt::UserRole + 1, SeriesSymbolRole, SeriesUnitsRole };

// Fills `list` with one item per column of `table`, sorted by name; two columns of the same
// name stay two items, each standing for its own column and showing its symbol.
void FillSeriesList(QListWidget* list, const OutputTableModel& table);
// One column of items per 200 pixels of `width`, at least one.
void FitSeriesColumns(QListWidget* list, int width);
// The column an item stands for.
int SeriesColumn(const QListWidgetItem* item);
// Hides the items whose name, symbol and units all lack `text` (any case); selected items
// stay selected while hidden.
void FilterSeriesList(QListWidget* list, const QString& text);
// How the legend names a column: its name and its symbol.
QString SeriesLabel(const OutputTableModel& table, int column);

// Paints an item's name, cut short with "…" where it must be, and its symbol in grey at the
// right.
class SeriesItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace fex::ui

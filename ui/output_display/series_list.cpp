/*
 * Fills, filters, lays out and paints a list of the output table's columns. Filling sorts the
 * columns by name and stores the column number, symbol and units in each item's roles; filtering
 * and painting then work from the items, not from the table. A list row is therefore not a column
 * number and has to be translated with SeriesColumn. The list must be filled again when the
 * columns change, and since new items start visible, a filter must then be applied again.
 */
#include "ui/output_display/series_list.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "ui/output_display/output_table_model.h"

namespace fex::ui {

void FitSeriesColumns(QListWidget* list, int width) {
    // Rounds to the nearest count, halves to the even one: 700 gives 3.5 and so 4 columns, 500
    // gives 2.5 and so 2, and 90 gives 0, raised to 1 to keep the division below valid.
    const int columns = std::max(1, static_cast<int>(std::nearbyint(width / 200.0)));
    list->setProperty("columns", columns);
    const int itemHeight = list->fontMetrics().height() + 2;
    list->setGridSize(QSize(std::max(20, (list->viewport()->width() - 2) / columns), itemHeight));
}

void FillSeriesList(QListWidget* list, const OutputTableModel& table) {
    std::vector<int> columns(static_cast<std::size_t>(table.ColumnCount()));
    std::iota(columns.begin(), columns.end(), 0);
    std::stable_sort(columns.begin(), columns.end(), [&table](int a, int b) {
        const QString& x = table.ColumnName(a);
        const QString& y = table.ColumnName(b);
        const int order = QString::compare(x, y, Qt::CaseInsensitive);
        // Case only breaks ties, and the stable sort leaves identical names in column order.
        return order != 0 ? order < 0 : QString::compare(x, y, Qt::CaseSensitive) < 0;
    });
    // This deletes the old items, so pointers to them must not be kept across a refill.
    list->clear();
    for (const int column : columns) {
        // Passing the list appends the item and makes the list its owner. The text keeps the
        // untrimmed name; only the tip is trimmed.
        auto* item = new QListWidgetItem(table.ColumnName(column), list);
        const QString symbol = table.ColumnSymbol(column);
        const QString units = table.ColumnUnits(column);
        item->setData(SeriesColumnRole, column);
        item->setData(SeriesSymbolRole, symbol);
        item->setData(SeriesUnitsRole, units);
        QString tip = table.ColumnName(column).trimmed();
        if (!symbol.isEmpty()) tip += QStringLiteral("\nSymbol: ") + symbol;
        if (!units.isEmpty()) tip += QStringLiteral("\nUnits: ") + units;
        item->setToolTip(tip);
    }
}

// An item without the role would give 0, which is itself a column, so pass only items made by
// FillSeriesList.
int SeriesColumn(const QListWidgetItem* item) { return item->data(SeriesColumnRole).toInt(); }

void FilterSeriesList(QListWidget* list, const QString& text) {
    const QString wanted = text.trimmed();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        const bool match = wanted.isEmpty() || item->text().contains(wanted, Qt::CaseInsensitive) ||
                           item->data(SeriesSymbolRole).toString().contains(wanted, Qt::CaseInsensitive) ||
                           item->data(SeriesUnitsRole).toString().contains(wanted, Qt::CaseInsensitive);
        // Items are hidden, not removed, so row numbers stay the same and a blank text brings them
        // all back.
        item->setHidden(!match);
    }
}

QString SeriesLabel(const OutputTableModel& table, int column) {
    const QString symbol = table.ColumnSymbol(column);
    const QString name = table.ColumnName(column).trimmed();
    // Column 0 is labelled by its name alone; another column named "Depth" with symbol "H" becomes
    // "Depth (H)".
    return symbol.isEmpty() || column == 0 ? name : name + QStringLiteral(" (") + symbol + QLatin1Char(')');
}

void SeriesItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString symbol = index.data(SeriesSymbolRole).toString();
    const QString name = opt.text;
    // With the text emptied, the style draws only the item's background and state; the name and
    // symbol are then painted over it.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect area = opt.rect.adjusted(4, 0, -6, 0);
    const QFontMetrics metrics(opt.font);
    const int symbolAdvance = metrics.horizontalAdvance(symbol) + 2;
    // The symbol gets at most half the width. In an area of 100 pixels, an advance of 70 is cut to
    // 50 and leaves the name 44 after the gap of 6.
    const int symbolWidth = symbol.isEmpty() ? 0 : std::min(symbolAdvance, area.width() / 2);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect nameArea = area.adjusted(0, 0, -(symbolWidth + (symbolWidth > 0 ? 6 : 0)), 0);
    painter->drawText(nameArea, Qt::AlignLeft | Qt::AlignVCenter,
                      metrics.elidedText(name, Qt::ElideRight, nameArea.width()));
    if (!symbol.isEmpty()) {
        if (!selected) painter->setPen(opt.palette.color(group, QPalette::PlaceholderText));
        const QString shown = symbolAdvance <= symbolWidth ? symbol : metrics.elidedText(symbol, Qt::ElideRight, symbolWidth);
        painter->drawText(area, Qt::AlignRight | Qt::AlignVCenter, shown);
    }
    painter->restore();
}

}  // namespace fex::ui

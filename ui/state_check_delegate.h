#pragma once

#include <QStyledItemDelegate>

namespace fex::ui {

// Draws a check mark centred in its cell and toggles it with a click or the space bar.
class CentredCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    static QRect IndicatorRect(const QStyleOptionViewItem& option);
};

}  // namespace fex::ui

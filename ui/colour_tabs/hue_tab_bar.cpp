/*
 * Lays out, hit-tests and paints the tabs of a page control. Relayout stores one rectangle per
 * visible page in rects_, and painting and mouse clicks pair rects_[i] with the i-th entry of the
 * control's TabPages. The bar keeps no selection of its own: a click asks the control to change
 * the active page, and painting reads it back. After a change of pages, captions or tab width,
 * Relayout must run, as only a resize triggers it here.
 */
#include "ui/colour_tabs/hue_tab_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionTab>

#include "ui/colour_tabs/hue_page_control.h"

namespace fex::ui {

namespace {

constexpr int kCaptionOffset = 4;
constexpr int kTabGap = 2;
// Tabs other than the active one sit this much lower, so the active tab stands out.
constexpr int kInactiveDrop = 2;

// A dotted focus outline drawn as an inversion of the fill stays visible on every colour.
QColor InverseOf(const QColor& color) {
    return QColor(255 - color.red(), 255 - color.green(), 255 - color.blue());
}

}  // namespace

THueTabBar::THueTabBar(THuePageControl* control) : QWidget(control), control_(control) {}

// With a font height of 16 this gives 16 + 8 + 2 = 26; the last part leaves room for the drop of
// inactive tabs.
int THueTabBar::TabHeight() const { return fontMetrics().height() + 2 * kCaptionOffset + kInactiveDrop; }

int THueTabBar::TabWidthFor(const QString& caption) const {
    if (control_->TabWidth() > 0) return control_->TabWidth();
    return fontMetrics().horizontalAdvance(caption) + 4 * kCaptionOffset;
}

QVector<QRect> THueTabBar::LayOut(int width) const {
    QVector<QRect> rects;
    const int height = TabHeight();
    const int available = qMax(1, width);
    int x = 0;
    int row = 0;
    for (THueTabSheet* page : control_->TabPages()) {
        const int w = TabWidthFor(page->Caption());
        // In a bar 100 wide, tabs of 60 and 50 need two rows: the second would start at 62 and end
        // at 112. The x > 0 test keeps a tab wider than the bar in its row, so no empty row comes
        // before it.
        if (control_->MultiLine() && x > 0 && x + w > available) {
            x = 0;
            ++row;
        }
        rects.append(QRect(x, row * height, w, height));
        x += w + kTabGap;
    }
    return rects;
}

int THueTabBar::heightForWidth(int width) const {
    const QVector<QRect> rects = LayOut(width);
    // QRect::bottom is the last row of pixels inside the rectangle, hence the + 1. The last tab
    // lies in the lowest row, so its bottom edge gives the full height.
    return rects.isEmpty() ? TabHeight() : rects.last().bottom() + 1;
}

void THueTabBar::Relayout() {
    rects_ = LayOut(width());
    update();
}

QRect THueTabBar::TabRect(int tab) const {
    if (tab < 0 || tab >= rects_.size()) return {};
    return rects_[tab];
}

int THueTabBar::TabAt(const QPoint& point) const {
    for (int i = 0; i < rects_.size(); ++i) {
        if (rects_[i].contains(point)) return i;
    }
    return -1;
}

QSize THueTabBar::sizeHint() const { return QSize(width(), heightForWidth(width())); }

QSize THueTabBar::minimumSizeHint() const { return QSize(0, TabHeight()); }

void THueTabBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void THueTabBar::mousePressEvent(QMouseEvent* event) {
    const int tab = TabAt(event->position().toPoint());
    const QList<THueTabSheet*> pages = control_->TabPages();
    // rects_ dates from the last Relayout while pages is fresh, so the index is checked against
    // both lists.
    if (event->button() == Qt::LeftButton && tab >= 0 && tab < pages.size()) control_->SetActivePage(pages[tab]);
}

void THueTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QList<THueTabSheet*> pages = control_->TabPages();
    for (int i = 0; i < rects_.size() && i < pages.size(); ++i) {
        THueTabSheet* page = pages[i];
        QRect rect = rects_[i];
        // Moving the top edge leaves the bottom where it is, so an inactive tab gets shorter and
        // still meets its row's lower edge.
        if (page != control_->ActivePage()) rect.setTop(rect.top() + kInactiveDrop);

        QStyleOptionTab option;
        option.initFrom(this);
        option.rect = rect;
        option.text = page->Caption();
        option.shape = QTabBar::RoundedNorth;
        if (page == control_->ActivePage()) option.state |= QStyle::State_Selected;
        style()->drawControl(QStyle::CE_TabBarTabShape, &option, &painter, this);

        painter.fillRect(rect, page->TabColor());

        painter.save();
        painter.setClipRect(rect);
        painter.setPen(page->TabFontColor());
        painter.setFont(font());
        const QRect text = rect.adjusted(kCaptionOffset, kCaptionOffset, 0, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, page->Caption());
        painter.restore();

        painter.save();
        QPen pen(InverseOf(page->TabColor()));
        pen.setStyle(Qt::DotLine);
        pen.setWidth(1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one pixel beyond the given width and height, so the
        // rectangle shrinks by one to stay within the tab.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

}  // namespace fex::ui

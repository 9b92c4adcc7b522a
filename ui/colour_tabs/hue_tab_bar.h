#pragma once

#include <QRect>
#include <QVector>
#include <QWidget>

namespace fex::ui {

class THuePageControl;

// The tabs of a THuePageControl, laid out in rows and painted in the pages' colours.
class THueTabBar : public QWidget {
    Q_OBJECT
public:
    explicit THueTabBar(THuePageControl* control);

    // Recomputes the tab rectangles for the current width.
    void Relayout();
    QRect TabRect(int tab) const;
    int TabAt(const QPoint& point) const;
    int TabHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int TabWidthFor(const QString& caption) const;
    // Tab rectangles for a bar of the given width.
    QVector<QRect> LayOut(int width) const;

    THuePageControl* control_;
    QVector<QRect> rects_;
};

}  // namespace fex::ui

#pragma once

#include <QColor>
#include <QPixmap>
#include <qcustomplot.h>

// What the chart's files share about how series look.
namespace fex::ui::chart {

// The marker's whole width: 2 pixels either side of the point's own pixel.
inline constexpr double MarkerSize = 5;

struct SeriesStyle {
    QCPScatterStyle::ScatterShape shape;
    QColor colour;
    QColor outline;
};

// Series j, 1 to 10.
const SeriesStyle& StyleOf(int j);
// A kept run's colour: the series' own, faded towards white.
QColor Faded(const QColor& colour);
QPixmap MarkerPixmap(const QCPScatterStyle& shape);
// A graph whose markers on the edge of the plot area are drawn whole.
QCPGraph* NewEdgeInclusiveGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

}  // namespace fex::ui::chart

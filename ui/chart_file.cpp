/*
 * Draws a chart at a chosen size into a paint device or a file. SaveChartFile picks the format
 * from the file name: PDF and raster images go through the plot's own writers, SVG through
 * RenderChart. For vector output the markers are switched to shapes just before drawing and back
 * right after, so the chart on screen keeps its cached ones.
 */
#include "ui/chart_file.h"

#include <QFileInfo>
#include <QSvgGenerator>
#include <algorithm>
#include <qcustomplot.h>

namespace fex::ui {

namespace {

constexpr QSize DefaultChartSize(1100, 750);

void SwitchMarkers(const VectorMarkerSwitch& vectorMarkers, bool vector) {
    if (vectorMarkers) vectorMarkers(vector);
}

}  // namespace

QSize ChartRenderSize(const QCustomPlot& chart) {
    return chart.width() >= 200 && chart.height() >= 150 ? chart.size() : DefaultChartSize;
}

bool RenderChart(QCustomPlot& chart, QPaintDevice& device, const QRectF& target, QSize size,
                 const VectorMarkerSwitch& vectorMarkers) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    // The smaller ratio keeps the proportions: 1100 x 750 into 2200 x 1000 scales by 1.33, not 2,
    // and leaves the spare width at the right.
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    SwitchMarkers(vectorMarkers, true);
    chart.toPainter(&painter, size.width(), size.height());
    SwitchMarkers(vectorMarkers, false);
    return painter.end();
}

bool SaveChartFile(QCustomPlot& chart, const QString& fileName, const QString& title,
                   const VectorMarkerSwitch& vectorMarkers) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QSize size = ChartRenderSize(chart);
    if (suffix == QLatin1String("pdf")) {
        SwitchMarkers(vectorMarkers, true);
        const bool saved =
            chart.savePdf(fileName, size.width(), size.height(), QCP::epNoCosmetic, QStringLiteral("fexmodel"), title);
        SwitchMarkers(vectorMarkers, false);
        return saved;
    }
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        // RenderChart has ended its painter by the time the size is checked, so an empty or
        // missing file counts as a failure.
        return RenderChart(chart, svg, QRectF(QPointF(0, 0), size), size, vectorMarkers) &&
               QFileInfo(fileName).size() > 0;
    }
    // plot.jpg gives the format JPG; a name without an extension is written as PNG.
    const QByteArray format = suffix.isEmpty() ? QByteArray("PNG") : suffix.toUpper().toLatin1();
    return chart.saveRastered(fileName, size.width(), size.height(), 1.0, format.constData());
}

QString ChartFileFilter() {
    return QStringLiteral("PNG images (*.png)|*.png|PDF documents (*.pdf)|*.pdf|SVG drawings (*.svg)|*.svg");
}

}  // namespace fex::ui

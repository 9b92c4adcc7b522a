#pragma once

#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

class QCustomPlot;

namespace fex::ui {

// Switches a chart's markers between cached pixmaps (on screen) and shapes (vector
// output); empty for charts that draw their markers as shapes anyway.
using VectorMarkerSwitch = std::function<void(bool vector)>;

// The size a chart is written at: its size on screen, or a default when it has not been
// laid out (a window never shown).
QSize ChartRenderSize(const QCustomPlot& chart);

// Renders the chart into any paint device at `size`, scaled to fill `target`.
bool RenderChart(QCustomPlot& chart, QPaintDevice& device, const QRectF& target, QSize size,
                 const VectorMarkerSwitch& vectorMarkers = {});

// Writes the chart as PNG, PDF or SVG by the file name's extension (another raster
// format Qt knows is written as such). False when the file could not be written.
bool SaveChartFile(QCustomPlot& chart, const QString& fileName, const QString& title,
                   const VectorMarkerSwitch& vectorMarkers = {});

// The file dialog's filter for SaveChartFile.
QString ChartFileFilter();

}  // namespace fex::ui

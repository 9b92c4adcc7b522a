/*
 * Draws the output chart: ten point series with their markers, legend and axis labels, and the
 * code that picks the axis ranges. Points come in through SetSeriesData, ShowSeries then makes the
 * series visible, and the two Fit methods read visible plots alone, so ranges have to be fitted
 * after both steps. x_ and y_ hold the automatic, logarithmic and increment settings, while the
 * range in force lives in the axis itself. Callers number series and styles from 1; the arrays
 * behind them start at 0.
 */
#include "ui/output_display/output_chart.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "model/stypes.h"
#include "ui/output_display/chart_style.h"

namespace fex::ui {
namespace chart {
namespace {

// Style j sits at index j - 1. Shapes repeat (styles 1 and 9 are both squares), so colour is what
// tells those series apart. Outline and fill differ in styles 8 and 10 and are equal in the
// others.
const SeriesStyle kStyles[OutputChart::SeriesCount] = {
    {QCPScatterStyle::ssSquare, QColor(255, 0, 0), QColor(255, 0, 0)},
    {QCPScatterStyle::ssCircle, QColor(0, 128, 0), QColor(0, 128, 0)},
    {QCPScatterStyle::ssTriangle, QColor(0, 128, 192), QColor(0, 128, 192)},
    {QCPScatterStyle::ssCross, QColor(0, 0, 255), QColor(0, 0, 255)},
    {QCPScatterStyle::ssTriangleInverted, QColor(128, 0, 64), QColor(128, 0, 64)},
    {QCPScatterStyle::ssTriangle, QColor(128, 255, 128), QColor(128, 255, 128)},
    {QCPScatterStyle::ssCircle, QColor(128, 255, 255), QColor(128, 255, 255)},
    {QCPScatterStyle::ssDiamond, QColor(128, 128, 0), QColor(128, 0, 64)},
    {QCPScatterStyle::ssSquare, QColor(255, 128, 0), QColor(255, 128, 0)},
    {QCPScatterStyle::ssTriangleInverted, QColor(128, 0, 64), QColor(64, 128, 128)},
};

// The automatic ranges end exactly at the extreme values, so points lie on the edges of
// the plot area; such a graph draws the whole marker of a point there.
class EdgeInclusiveGraph : public QCPGraph {
public:
    EdgeInclusiveGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

protected:
    // Widens the clip by a marker's size plus one pixel on each side. Whatever is drawn slightly
    // beyond the range after a zoom shows in that strip too.
    QRect clipRect() const override {
        const int reach = static_cast<int>(MarkerSize) + 1;
        return QCPGraph::clipRect().adjusted(-reach, -reach, reach, reach);
    }
};

}  // namespace

// There is no bounds check: j must lie between 1 and SeriesCount.
const SeriesStyle& StyleOf(int j) { return kStyles[j - 1]; }

// Moves each channel 55 percent of the way to white in whole numbers: 0 becomes 140, 128 becomes
// 197 and 255 stays. The result is opaque, since alpha is not carried over.
QColor Faded(const QColor& colour) {
    const auto fade = [](int c) { return c + (255 - c) * 55 / 100; };
    return QColor(fade(colour.red()), fade(colour.green()), fade(colour.blue()));
}

// Drawing tens of thousands of small polygons costs far more than copying as many small
// pixmaps, so the screen draws each marker once into a pixmap and blits it.
QPixmap MarkerPixmap(const QCPScatterStyle& shape) {
    // One spare pixel on either side keeps the marker's outline from being cut off at the pixmap's
    // border.
    const int side = static_cast<int>(MarkerSize) + 2;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QCPPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Black is the fallback pen; a shape that was given its own colour draws with that.
    shape.applyTo(&painter, QPen(Qt::black));
    // The shape is centred because a pixmap marker is placed with its middle on the data point.
    shape.drawShape(&painter, side / 2.0, side / 2.0);
    return pixmap;
}

// The graph registers itself with the plot that owns the axes, and that plot deletes it; the
// caller must not.
QCPGraph* NewEdgeInclusiveGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) {
    return new EdgeInclusiveGraph(keyAxis, valueAxis);
}

}  // namespace chart

using chart::MarkerPixmap;
using chart::MarkerSize;

namespace {

// Beyond this many labels a fixed increment gives way to the axis's own choice.
constexpr double MaxTicks = 1000;

QString FormatPattern(double value, int minDecimals, int maxDecimals, bool grouping) {
    // The sign is left off here and decided at the end, once it is known whether rounding left
    // anything but zeros.
    QString text = QString::number(std::fabs(value), 'f', maxDecimals);
    int point = static_cast<int>(text.indexOf(QLatin1Char('.')));
    if (point >= 0) {
        int keep = static_cast<int>(text.size());
        while (keep > point + 1 + minDecimals && text[keep - 1] == QLatin1Char('0')) --keep;
        // With no decimals left the point goes as well: "3.00000" becomes "3", not "3.".
        if (keep == point + 1) keep = point;
        text.truncate(keep);
    } else {
        point = static_cast<int>(text.size());
    }
    if (grouping) {
        // Working from the point to the left keeps the remaining positions valid: 1234567.0 gets
        // its first comma at 4 and the next at 1, giving "1,234,567.0".
        for (int at = point - 3; at > 0; at -= 3) text.insert(at, QLatin1Char(','));
    }
    // A small negative value that rounds to zero loses its minus: -0.04 at one decimal reads
    // "0.0".
    const bool zero = std::all_of(text.begin(), text.end(), [](QChar ch) { return !ch.isDigit() || ch == u'0'; });
    if (value < 0 && !zero) text.prepend(QLatin1Char('-'));
    return text;
}

using LabelFormat = QString (*)(double);

// Places ticks at a fixed step, or lets the base class choose when the step is 0, and writes the
// labels with the given format instead of the locale's.
class PatternTicker : public QCPAxisTicker {
public:
    PatternTicker(LabelFormat format, double step) : format_(format), step_(step) {}

protected:
    double getTickStep(const QCPRange& range) override {
        // The test for a positive step comes first, so 0 is not divided by. Step 1 over 0 to 500
        // is kept; over 0 to 5000 it would need 5000 ticks, so the base class chooses until the
        // user zooms in.
        if (step_ > 0 && range.size() / step_ <= MaxTicks) return step_;
        return QCPAxisTicker::getTickStep(range);
    }
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return format_(tick); }

private:
    LabelFormat format_;
    double step_;
};

// Tick positions stay with the logarithmic base class, so a label increment has no effect on such
// an axis; the label text alone is replaced.
class PatternLogTicker : public QCPAxisTickerLog {
public:
    explicit PatternLogTicker(LabelFormat format) : format_(format) {}

protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override { return format_(tick); }

private:
    LabelFormat format_;
};

}  // namespace

// Looks the colour up through the series' present style, so it follows SetSeriesStyle.
QColor OutputChart::SeriesColour(int j) const { return chart::StyleOf(style_[j - 1]).outline; }

// Rebuilds the four cached markers of series j, each pixmap after the shape it is rendered from,
// and then applies them to the series and its observations.
void OutputChart::SetSeriesStyle(int j, int style) {
    if (style_[j - 1] == style) return;
    style_[j - 1] = style;
    const chart::SeriesStyle& look = chart::StyleOf(style);
    shapes_[j - 1] = QCPScatterStyle(look.shape, look.outline, look.colour, MarkerSize);
    pixmaps_[j - 1] = QCPScatterStyle(MarkerPixmap(shapes_[j - 1]));
    keptShapes_[j - 1] =
        QCPScatterStyle(look.shape, chart::Faded(look.outline), chart::Faded(look.colour), MarkerSize);
    keptPixmaps_[j - 1] = QCPScatterStyle(MarkerPixmap(keptShapes_[j - 1]));
    // Handing back the present line state keeps a series drawn as a line a line, and points as
    // points.
    SetSeriesLines(j, Series(j)->lineStyle() != QCPGraph::lsNone);
    StyleObservations(j);
}

// For example 5 reads "5.0" and 12345 reads "12,345.0".
QString FormatBottomAxisLabel(double value) { return FormatPattern(value, 1, 1, true); }
// For example 0.123456 reads "0.12346", 1234.5 stays "1234.5" and 0.000004 reads "0".
QString FormatLeftAxisLabel(double value) { return FormatPattern(value, 0, 5, false); }

OutputChart::OutputChart(const std::string& modelName, QWidget* parent) : QCustomPlot(parent) {
    setObjectName(QStringLiteral("ChOutput"));
    // The new row 0 for the title pushes the plot area down to row 1, which is why the legend's
    // column is added at row 1 below.
    plotLayout()->insertRow(0);
    plotLayout()->addElement(0, 0, new QCPTextElement(this, QString::fromStdString(modelName),
                                                      QFont(font().family(), font().pointSize() + 2, QFont::Bold)));
    axisRect()->setBackground(Qt::white);
    legend->setVisible(true);
    // Taken out of the inset layout, where it would lie over the plot; take() releases it without
    // deleting it.
    axisRect()->insetLayout()->take(legend);
    // The legend sits right of the plot at its top, its rows close together, its frame
    // clear of the window's edge.
    auto* side = new QCPLayoutGrid;
    plotLayout()->addElement(1, 1, side);
    // Stretch factors must be above 0, so a tiny one stands for "no spare width" and leaves the
    // room to the plot.
    plotLayout()->setColumnStretchFactor(1, 0.001);
    side->addElement(0, 0, legend);
    // An empty element soaks up the spare height and so holds the legend at the top.
    side->addElement(1, 0, new QCPLayoutElement(this));
    side->setRowStretchFactor(0, 0.001);
    side->setRowStretchFactor(1, 1);
    side->setMargins(QMargins(0, 0, 6, 0));
    legend->setRowSpacing(0);
    legend->setIconSize(QSize(12, 10));
    xAxis->setLabel(QStringLiteral("Time"));
    // The Y range moves when it is set or fitted on request, not by itself.
    y_.automatic = false;
    // Above the axes, so that the axis lines do not cover the markers on the edges.
    addLayer(QStringLiteral("series"), layer(QStringLiteral("axes")), QCustomPlot::limAbove);
    // New plottables land on the current layer, so this must come before the graphs are made. It
    // is set back to "main" after the loop.
    setCurrentLayer(QStringLiteral("series"));
    for (int j = 0; j < SeriesCount; ++j) {
        const chart::SeriesStyle& style = chart::StyleOf(j + 1);
        style_[j] = j + 1;
        QCPGraph* graph = chart::NewEdgeInclusiveGraph(xAxis, yAxis);
        graph->setLineStyle(QCPGraph::lsNone);
        shapes_[j] = QCPScatterStyle(style.shape, style.outline, style.colour, MarkerSize);
        pixmaps_[j] = QCPScatterStyle(MarkerPixmap(shapes_[j]));
        keptShapes_[j] = QCPScatterStyle(style.shape, chart::Faded(style.outline), chart::Faded(style.colour), MarkerSize);
        keptPixmaps_[j] = QCPScatterStyle(MarkerPixmap(keptShapes_[j]));
        graph->setScatterStyle(pixmaps_[j]);
        graph->setPen(QPen(style.outline));
        graph->setName(QStringLiteral("Series%1").arg(j + 1));
        graph->setVisible(false);
        // Creating a graph also puts it in the legend; it stays out until ShowSeries adds it.
        graph->removeFromLegend();
        series_[j] = graph;
    }
    setCurrentLayer(QStringLiteral("main"));
    BuildOverlays();
    ApplyTicker(ChartAxis::X);
    ApplyTicker(ChartAxis::Y);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    RememberView();
}

// Setting the same line state again makes the series pick up the other kind of marker; kept runs
// are restyled likewise. Call it with false after vector output to return to the pixmaps.
void OutputChart::UseVectorMarkers(bool on) {
    vectorMarkers_ = on;
    for (int j = 1; j <= SeriesCount; ++j) SetSeriesLines(j, Series(j)->lineStyle() != QCPGraph::lsNone);
    for (const auto& [graph, j] : kept_) StyleKept(graph, j);
}

// The graphs and their styles survive; kept runs and observations are not touched. Leaving the
// legend matters, because ShowSeries adds entries afresh in series order.
void OutputChart::ClearSeries() {
    for (QCPGraph* graph : series_) {
        graph->data()->clear();
        graph->setVisible(false);
        graph->removeFromLegend();
    }
}

// Hides nothing, so ClearSeries has to come first when fewer series are wanted than before. Counts
// above ten are cut to ten, and 0 shows none.
void OutputChart::ShowSeries(int count) {
    for (int j = 1; j <= std::min(count, SeriesCount); ++j) {
        Series(j)->setVisible(true);
        Series(j)->addToLegend();
    }
}

void OutputChart::SetSeriesData(int j, QVector<QCPGraphData> points) {
    // The data container searches by key, so it must be told truthfully whether the points are in
    // order; if not, it sorts them.
    const bool sorted = std::is_sorted(points.cbegin(), points.cend(), qcpLessThanSortKey<QCPGraphData>);
    Series(j)->data()->set(points, sorted);
}

// Limits are read from the axis, because dragging and zooming change its range without updating x_
// or y_.
AxisState OutputChart::Axis(ChartAxis axis) const {
    AxisState state = axis == ChartAxis::X ? x_ : y_;
    const QCPRange range = AxisOf(axis)->range();
    state.minimum = range.lower;
    state.maximum = range.upper;
    return state;
}

// The ticker copies its format and step, so a new one is needed whenever the scale type, the
// increment or the automatic flag changes.
void OutputChart::ApplyTicker(ChartAxis axis) {
    const AxisState& state = axis == ChartAxis::X ? x_ : y_;
    const LabelFormat format = axis == ChartAxis::X ? FormatBottomAxisLabel : FormatLeftAxisLabel;
    if (state.logarithmic) {
        AxisOf(axis)->setTicker(QSharedPointer<QCPAxisTicker>(new PatternLogTicker(format)));
    } else {
        AxisOf(axis)->setTicker(
            QSharedPointer<QCPAxisTicker>(new PatternTicker(format, state.automatic ? 0 : state.increment)));
    }
}

// Ignores limits that are not finite, swaps reversed ones and opens up an empty span: 0 to 0
// becomes 0 to 1, and 50 to 50 becomes 45 to 55.
void OutputChart::SetRangeChecked(ChartAxis axis, double lower, double upper) {
    if (!std::isfinite(lower) || !std::isfinite(upper)) return;
    if (lower > upper) std::swap(lower, upper);
    if (!(upper > lower)) {
        const double spread = lower == 0 ? 1 : std::fabs(lower) * 0.1;
        if (lower == 0) {
            upper = 1;
        } else {
            lower -= spread;
            upper += spread;
        }
    }
    AxisOf(axis)->setRange(lower, upper);
}

// With `automatic` set the three numbers are ignored. The ticker follows the new settings, and the
// view is remembered once the range is final, so ResetView() returns to it.
void OutputChart::SetAxisScale(ChartAxis axis, bool automatic, double minimum, double maximum, double increment) {
    AxisState& state = StateOf(axis);
    if (automatic) {
        if (axis == ChartAxis::X) {
            state.automatic = true;
            FitAutomaticAxes();
        } else {
            FitYFromZero();
        }
    } else {
        state.automatic = false;
        state.increment = increment;
        SetRangeChecked(axis, minimum, maximum);
    }
    ApplyTicker(axis);
    RememberView();
    replot();
}

void OutputChart::SetAxisLogarithmic(ChartAxis axis, bool on) {
    AxisState& state = StateOf(axis);
    state.logarithmic = on;
    AxisOf(axis)->setScaleType(on ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
    ApplyTicker(axis);
    // The scale type decides which points count, so an automatic X axis is fitted again after the
    // switch.
    if (axis == ChartAxis::X && state.automatic) FitAutomaticAxes();
    RememberView();
    replot();
}

// Joins the key ranges of the visible graphs, kept runs and observations included: 0 to 120 and 0
// to 150 give 0 to 150. A fixed axis is left alone, and without points the range stays. The caller
// replots.
void OutputChart::FitAutomaticAxes() {
    if (!x_.automatic) return;
    // Zero and negative keys have no place on a logarithmic axis and are left out of the range.
    const QCP::SignDomain domain = x_.logarithmic ? QCP::sdPositive : QCP::sdBoth;
    bool any = false;
    QCPRange keys;
    for (int g = 0; g < graphCount(); ++g) {
        QCPGraph* graph = this->graph(g);
        if (!graph->visible()) continue;
        bool found = false;
        const QCPRange range = graph->getKeyRange(found, domain);
        if (!found) continue;
        keys = any ? QCPRange(std::min(keys.lower, range.lower), std::max(keys.upper, range.upper)) : range;
        any = true;
    }
    if (any) SetRangeChecked(ChartAxis::X, keys.lower, keys.upper);
    ApplyTicker(ChartAxis::X);
}

// Values from 3 to 8 give 0 to 8, and -2 to 5 stay as they are. The upper end is not drawn to 0,
// so -5 to -2 stay too. With nothing visible the range becomes 0 to 1.
void OutputChart::FitYFromZero() {
    bool any = false;
    double lower = 0;
    double upper = 0;
    // 0 stands for "no positive value found yet".
    double smallestPositive = 0;
    for (int g = 0; g < graphCount(); ++g) {
        QCPGraph* graph = this->graph(g);
        if (!graph->visible()) continue;
        bool found = false;
        const QCPRange range = graph->getValueRange(found, QCP::sdBoth);
        if (!found) continue;
        lower = any ? std::min(lower, range.lower) : range.lower;
        upper = any ? std::max(upper, range.upper) : range.upper;
        any = true;
        bool positive = false;
        const QCPRange positives = graph->getValueRange(positive, QCP::sdPositive);
        if (positive && (smallestPositive == 0 || positives.lower < smallestPositive)) {
            smallestPositive = positives.lower;
        }
    }
    // An observation's error bar belongs to it: the whole bar is in view, not only its point.
    for (const QCPAbstractPlottable* bars : errors_) {
        if (!bars->visible()) continue;
        bool found = false;
        const QCPRange range = bars->getValueRange(found, QCP::sdBoth);
        if (!found) continue;
        lower = any ? std::min(lower, range.lower) : range.lower;
        upper = any ? std::max(upper, range.upper) : range.upper;
        any = true;
        bool positive = false;
        const QCPRange positives = bars->getValueRange(positive, QCP::sdPositive);
        if (positive && (smallestPositive == 0 || positives.lower < smallestPositive)) smallestPositive = positives.lower;
    }
    lower = std::min(0.0, lower);
    // A logarithmic axis cannot reach 0; it starts at the smallest value it can show.
    if (y_.logarithmic && lower <= 0 && smallestPositive > 0) lower = smallestPositive;
    y_.automatic = false;
    SetRangeChecked(ChartAxis::Y, lower, upper);
    ApplyTicker(ChartAxis::Y);
}

}  // namespace fex::ui

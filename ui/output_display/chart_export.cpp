#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>
#include <algorithm>
#include <exception>

#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

// The size a chart is rendered at when it has not been laid out on screen.
constexpr QSize DefaultChartSize(1100, 750);

QSize RenderSize(const OutputChart& chart) {
    return chart.width() >= 200 && chart.height() >= 150 ? chart.size() : DefaultChartSize;
}

// Renders the chart into any paint device at `size`, scaled to fill `target`.
bool RenderChart(OutputChart& chart, QPaintDevice& device, const QRectF& target, QSize size) {
    QCPPainter painter;
    if (!painter.begin(&device)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const double scale = std::min(target.width() / size.width(), target.height() / size.height());
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    chart.UseVectorMarkers(true);
    chart.toPainter(&painter, size.width(), size.height());
    chart.UseVectorMarkers(false);
    return painter.end();
}

}  // namespace

void TFmDisplayData::PrintChart() {
    if (dialogs_.Message(this, MessageKind::Information, QStringLiteral("Print chart to the default printer?"),
                         Buttons::OkCancel) != Answer::Ok) {
        return;
    }
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    if (printerInfo.isNull()) {
        dialogs_.Message(this, MessageKind::Error, QStringLiteral("No printer is installed. The chart was not printed."),
                         Buttons::Ok);
        return;
    }
    // The orientation is set on this print job only; the printer's own setting stays.
    QPrinter printer(printerInfo, QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    if (!RenderChart(*ChOutput, printer, QRectF(QPointF(0, 0), page.size()), RenderSize(*ChOutput))) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The chart could not be printed on ") + printerInfo.printerName() +
                             QStringLiteral("."),
                         Buttons::Ok);
    }
}

void TFmDisplayData::SaveChartAs() {
    FileDialogRequest request;
    request.title = QStringLiteral("Save Chart As");
    request.filter =
        QStringLiteral("PNG images (*.png)|*.png|PDF documents (*.pdf)|*.pdf|SVG drawings (*.svg)|*.svg");
    request.defaultExtension = QStringLiteral("png");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    if (!chosen || chosen->isEmpty()) return;
    const QString fileName = *chosen;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const QSize size = RenderSize(*ChOutput);
    bool saved = false;
    if (suffix == QLatin1String("pdf")) {
        ChOutput->UseVectorMarkers(true);
        saved = ChOutput->savePdf(fileName, size.width(), size.height(), QCP::epNoCosmetic, QStringLiteral("fexmodel"),
                                  windowTitle());
        ChOutput->UseVectorMarkers(false);
    } else if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(windowTitle());
        saved = RenderChart(*ChOutput, svg, QRectF(QPointF(0, 0), size), size) && QFileInfo(fileName).size() > 0;
    } else {
        const QByteArray format = suffix.isEmpty() ? QByteArray("PNG") : suffix.toUpper().toLatin1();
        saved = ChOutput->saveRastered(fileName, size.width(), size.height(), 1.0, format.constData());
    }
    if (!saved) {
        dialogs_.Message(this, MessageKind::Error, QStringLiteral("The chart could not be saved as ") + fileName +
                             QStringLiteral("."), Buttons::Ok);
    }
}

void TFmDisplayData::ExportTable() {
    FileDialogRequest request;
    request.title = QStringLiteral("Export Table");
    request.filter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("csv");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    if (!chosen || chosen->isEmpty()) return;
    ReportingErrors(dialogs_, this,
                    [&] { ExportOutputCsv(dataFileName_, chosen->toStdString(), *table_, table_->DataRowCount()); });
}

}  // namespace fex::ui

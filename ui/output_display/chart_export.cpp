/*
 * Prints the chart, saves it as a picture and writes the table as CSV, each from what the form
 * shows at that moment. Each command first asks the user through dialogs_ and returns without a
 * message when the answer is no or no file is chosen. Printing and saving hand the chart and a
 * marker switch to a drawing helper and report a false result; the CSV goes through
 * ReportingErrors instead.
 */
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <exception>

#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/chart_file.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

// The returned function holds a reference to the chart, so it must not outlive it; both callers
// use it within a single call.
VectorMarkerSwitch MarkersOf(OutputChart& chart) {
    return [&chart](bool vector) { chart.UseVectorMarkers(vector); };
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
    // This has to come before the page is measured, because paintRectPixels depends on the
    // orientation.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(windowTitle());
    // Only the size is used below. With QPrinter's default margins mode the painter's origin is
    // already the corner of the printable area, so keeping the rectangle's own offset would count
    // the margin twice.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    if (!RenderChart(*ChOutput, printer, QRectF(QPointF(0, 0), page.size()), ChartRenderSize(*ChOutput), MarkersOf(*ChOutput))) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The chart could not be printed on ") + printerInfo.printerName() +
                             QStringLiteral("."),
                         Buttons::Ok);
    }
}

void TFmDisplayData::SaveChartAs() {
    FileDialogRequest request;
    request.title = QStringLiteral("Save Chart As");
    request.filter = ChartFileFilter();
    request.defaultExtension = QStringLiteral("png");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    if (!chosen || chosen->isEmpty()) return;
    const QString fileName = *chosen;
    const bool saved = SaveChartFile(*ChOutput, fileName, windowTitle(), MarkersOf(*ChOutput));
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

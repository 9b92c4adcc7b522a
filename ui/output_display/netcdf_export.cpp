/*
 * Writes the shown output file as NetCDF, together with a record of where it came from. The target
 * is asked for first; then a RunExport is filled with the output file, its inputs where they are
 * known, and the place and date from the driver file. The writing comes last, after the target has
 * been compared with each of those files.
 */
#include <QDateTime>
#include <QFileInfo>

#include "cfexport/driver_provenance.h"
#include "cfexport/netcdf_writer.h"
#include "cfexport/run_dataset.h"
#include "desktop/desktop_session.h"
#include "fileio/file_identity.h"
#include "model/exceptions.h"
#include "ui/error_report.h"
#include "ui/output_display/output_display.h"

#ifndef FEX_VERSION
// Used when the build does not define a version.
#define FEX_VERSION "unknown"
#endif

namespace fex::ui {

void TFmDisplayData::ExportNetcdf() {
    if (dataFileName_.empty()) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Export NetCDF");
    request.filter = QStringLiteral("NetCDF files (*.nc)|*.nc|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("nc");
    const QFileInfo shown(QString::fromStdString(dataFileName_));
    request.initialDir = shown.absolutePath();
    // Only the last extension is replaced: run.v2.out suggests run.v2.nc.
    request.initialFile = shown.completeBaseName() + QStringLiteral(".nc");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    if (!chosen || chosen->isEmpty()) return;
    const std::string target = chosen->toStdString();
    // The whole preparation runs inside ReportingErrors, so the exception thrown below for an
    // unsuitable target takes the same way as one from the writer.
    ReportingErrors(dialogs_, this, [&] {
        const ModelData& model = session_.sim.model;
        cf::RunExport run;
        run.outputFile = dataFileName_;
        run.programVersion = FEX_VERSION;
        run.history = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString() +
                      " the desktop program's Export NetCDF from " + dataFileName_;
        // The session's parameter and driver files made the shown output only when it is
        // the file the session's runs write.
        if (SameExistingFile(dataFileName_, model.OutputFileName)) {
            run.parameterFile = model.ParamFileName;
            run.driverFile = model.DriverFileName;
        }
        for (const std::string& input : {run.outputFile, run.parameterFile, run.driverFile}) {
            // A file name left empty above is skipped. The test compares files, not names, so
            // another path to the same input is refused too.
            if (!input.empty() && SameExistingFile(target, input)) {
                throw EInOutError(target + ": the NetCDF file would replace one of its inputs (" + input + ")");
            }
        }
        if (const auto place = cf::ReadDriverPlace(run.driverFile)) {
            // The start date is optional even when a place was found; without one, run.startDate
            // keeps its default.
            if (place->startDate) run.startDate = *place->startDate;
            run.site = place->site;
        }
        cf::WriteNetcdf(cf::RunDataset(model, run), target);
    });
}

}  // namespace fex::ui

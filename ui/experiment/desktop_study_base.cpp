/*
 * Carries files, run options and parameter values between the desktop session and a study.
 * TakeDesktopBase copies from the session into the study's settings, and ApplyToDesktopParameters
 * is the one function here that writes back into the session. In between, IsDesktopParamFile tells
 * whether the study's values are the session's own, and ReadParameterValues loads them when they
 * come from another file. File names pass through one helper that makes them absolute, so that
 * stored and compared paths have the same form.
 */
#include "ui/experiment/desktop_study_base.h"

#include <QStringList>
#include <cmath>
#include <exception>
#include <filesystem>

#include "desktop/desktop_session.h"
#include "engine/run_settings.h"
#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "equations/model_definitions.h"
#include "model/exceptions.h"

namespace fex::ui {

namespace {

std::filesystem::path Absolute(const std::string& name) {
    // An empty name stays an empty path, which callers read as no file chosen; made absolute, it
    // could turn into the current directory.
    if (name.empty()) return {};
    return std::filesystem::absolute(std::filesystem::path(name)).lexically_normal();
}

QString Number(double v) { return QString::fromStdString(FormatGeneral(v, 15)); }

}  // namespace

// Replaces just these three fields; the varied parameters, method, outputs and objective in
// `settings` stay as they were.
void TakeDesktopBase(const DesktopSession& session, study::StudySettings& settings) {
    settings.parameterFile = Absolute(session.ParamFileName());
    settings.driverFile = Absolute(session.DriverFileName());
    settings.run = RunSettingsOf(session.sim);
}

bool IsDesktopParamFile(const DesktopSession& session, const std::filesystem::path& parameterFile) {
    if (parameterFile.empty()) return true;
    // The text comparison also works for a file that does not exist. The second test looks at the
    // files themselves, for one file reached by two different paths.
    return Absolute(session.ParamFileName()) == Absolute(parameterFile.string()) ||
           SameExistingFile(session.ParamFileName(), parameterFile.string());
}

bool ReadParameterValues(const std::filesystem::path& parameterFile, ModelData& values) {
    try {
        // The reader fills `values` in place and takes the counts from its ModelDef, so the caller
        // must pass a copy of the model, not an empty structure.
        ReadParamFile(values.ModelDef, parameterFile.string(), values.ModelDef.NumParams, values.ParamVars,
                      values.TotalResidual, values.StateVars, values.ModelDef.NumStates);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QString RunSummary(const study::RunSettings& r) {
    QStringList parts;
    // One bound is enough for this part: with no start and a stop of 3650 it reads "days (file's
    // start) to 3650".
    if (r.start || r.stop) {
        parts << QStringLiteral("days %1 to %2")
                     .arg(r.start ? QString::number(*r.start) : QStringLiteral("(file's start)"),
                          r.stop ? QString::number(*r.stop) : QStringLiteral("(file's stop)"));
    }
    if (r.timeStep) parts << QStringLiteral("time step %1").arg(Number(*r.timeStep));
    if (r.discreteStep) parts << QStringLiteral("discrete step %1").arg(Number(*r.discreteStep));
    if (r.outputStep) parts << QStringLiteral("output step %1").arg(Number(*r.outputStep));
    // The test is whether an offset is set, not whether it differs from zero, so a set offset of 0
    // is still listed.
    if (r.outputOffset) parts << QStringLiteral("output offset %1").arg(*r.outputOffset);
    if (r.errorMult) parts << QStringLiteral("error multiplier %1").arg(*r.errorMult);
    if (r.repeatDrivers) parts << QStringLiteral("repeat drivers every %1 days").arg(*r.repeatDrivers);
    if (r.resetStates) parts << QStringLiteral("reset states every %1 days").arg(*r.resetStates);
    if (r.steadyState) parts << QStringLiteral("to steady state within %1 %").arg(Number(*r.steadyState));
    if (r.checkTime) parts << QStringLiteral("steady state checked every %1 days").arg(*r.checkTime);
    if (r.holdStates) parts << QStringLiteral("states held constant");
    if (r.endOnly) parts << QStringLiteral("output at the end only");
    return parts.isEmpty() ? QStringLiteral("as the parameter file sets them") : parts.join(QStringLiteral(", "));
}

bool ApplyToDesktopParameters(DesktopSession& session, bool modelRunning,
                              const std::vector<std::pair<std::string, double>>& values, QString& problem) {
    if (modelRunning) {
        problem = QStringLiteral("The values cannot be applied while the model runs.");
        return false;
    }
    // Two passes keep the change all or nothing: every symbol is looked up before any value is
    // written, so an unknown third symbol leaves the first two parameters untouched. indices[k]
    // belongs to values[k].
    std::vector<int> indices;
    for (const auto& [symbol, value] : values) {
        int i = 0;
        try {
            i = FindSymbolIndex(session.sim.model, skParam, symbol);
        } catch (const Exception&) {
            problem = QStringLiteral("%1 is not a parameter of the model; nothing was applied.")
                          .arg(QString::fromStdString(symbol));
            return false;
        }
        indices.push_back(i);
    }
    for (std::size_t k = 0; k < values.size(); ++k) session.sim.model.ParamVars[indices[k]].Value = values[k].second;
    // An empty list succeeds without marking the parameters changed.
    if (!values.empty()) session.ParamsChanged = true;
    return true;
}

}  // namespace fex::ui

#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "model/stypes.h"
#include "study/study_settings.h"

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

// Puts the session's parameter and driver files and run options into `settings`.
void TakeDesktopBase(const DesktopSession& session, study::StudySettings& settings);

// Whether a study on `parameterFile` starts from the session's own parameter file, whose
// values are the session's (none named counts as the session's).
bool IsDesktopParamFile(const DesktopSession& session, const std::filesystem::path& parameterFile);

// `values` with the parameters and states of `parameterFile`; false, and `values` not to be
// used, when the file cannot be read as the model's.
bool ReadParameterValues(const std::filesystem::path& parameterFile, ModelData& values);

// Puts values found by a study into the session's parameters by symbol and marks the
// parameters changed, so that the save question follows on exit. Nothing is changed, and
// `problem` says why, while the model runs or when a symbol is not one of the model's
// parameters.
bool ApplyToDesktopParameters(DesktopSession& session, bool modelRunning,
                              const std::vector<std::pair<std::string, double>>& values, QString& problem);

// One line for the window: "days 1 to 3650, reset states every 365 days".
QString RunSummary(const study::RunSettings& run);

}  // namespace fex::ui

#pragma once

#include <QString>

#include "model/stypes.h"
#include "study/study_settings.h"

namespace fex::ui {

// The run options of a model instance as a study's [run] table: the times always, the
// steps where they differ from the defaults, the special run's options when it is chosen.
study::RunSettings RunSettingsOf(const ModelData& model);

// Puts the desktop model's parameter and driver files and run options into `settings`.
void TakeDesktopBase(study::StudySettings& settings);

// One line for the window: "days 1 to 3650, reset states every 365 days".
QString RunSummary(const study::RunSettings& run);

}  // namespace fex::ui

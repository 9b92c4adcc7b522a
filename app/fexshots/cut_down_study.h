#pragma once

#include <QString>

namespace fex::shots {

// One of the example's study files (examples/ under the current folder) with its files
// found from anywhere and the keys in `cut` ("key = value" lines) set anew, so that it
// runs in seconds, run by fexexp's own code into `results`. False, and said why on
// standard error, when it could not.
bool RunCutDownExample(const QString& studyName, const QString& cut, const QString& results);

}  // namespace fex::shots

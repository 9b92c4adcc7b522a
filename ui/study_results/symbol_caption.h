#pragma once

#include <QString>
#include <string_view>

namespace fex::ui {

// "name (symbol), units" of a model variable or parameter as the model's definitions
// give them, for the axes and tables of the study results; just the symbol for one the
// model does not define.
QString SymbolCaption(std::string_view symbol);

}  // namespace fex::ui

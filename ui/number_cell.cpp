/*
 * Turns typed text into a number or keeps it as text, with isNumber_ telling which of the two
 * counts.
 */
#include "ui/number_cell.h"

#include "fileio/number_parse.h"
#include "fileio/number_format.h"
#include "model/exceptions.h"

namespace fex::ui {

// Goes through text to round to the shown digits: 0.1 + 0.2 is held as 0.3.
NumberCell::NumberCell(double value) { SetText(FormatGeneral(value, ShownDigits)); }

std::string NumberCell::Text() const { return isNumber_ ? FormatGeneral(value_, ShownDigits) : text_; }

void NumberCell::SetText(std::string_view text) {
    try {
        value_ = ParseFloatText(text);
        isNumber_ = true;
        text_.clear();
    } catch (const EConvertError&) {
        isNumber_ = false;
        text_ = text;
    }
}

double NumberCell::Value() const { return isNumber_ ? value_ : ParseFloatText(text_); }

}  // namespace fex::ui

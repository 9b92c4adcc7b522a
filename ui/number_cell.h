#pragma once

#include <string>
#include <string_view>

namespace fex::ui {

// One editable number of a grid over a working copy of model values. It holds the value
// as the grid shows it, to 15 significant digits (OK takes what the user sees, as the
// editors always have), or, while the typed text is no number, that text. A new cell is
// blank, which is no number.
class NumberCell {
public:
    static constexpr int ShownDigits = 15;

    NumberCell() = default;
    explicit NumberCell(double value);

    std::string Text() const;
    // Parses through the program's decimal parser; a text that is no number is kept as typed.
    void SetText(std::string_view text);
    bool IsNumber() const { return isNumber_; }
    // Raises the parser's EConvertError when the text is no number.
    double Value() const;

private:
    double value_ = 0.0;
    bool isNumber_ = false;
    std::string text_;
};

}  // namespace fex::ui

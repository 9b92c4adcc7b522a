#pragma once

#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QVBoxLayout;
class QWidget;

namespace fex::ui {

// The box above a page's chart that chooses what it shows: one entry per symbol (its
// text and data the symbol, its tip the symbol's name and units), in the order given.
QComboBox* NewSymbolChooser(QWidget* page, const QString& objectName, const std::vector<std::string>& symbols);

// Lays out the page: the chooser with its label (which carries the mnemonic) on a row of
// their own, then `content`, which takes the rest. The layout is returned for pages that
// add more below the chooser.
QVBoxLayout* LayOutBelowChooser(QWidget* page, const QString& labelText, QComboBox* chooser, QWidget* content);

// The variables of result rows, each once, in the order they first appear.
template <typename Rows>
std::vector<std::string> DistinctVariables(const Rows& rows) {
    std::vector<std::string> variables;
    for (const auto& row : rows) {
        bool seen = false;
        for (const std::string& v : variables) seen = seen || v == row.variable;
        if (!seen) variables.push_back(row.variable);
    }
    return variables;
}

}  // namespace fex::ui

#pragma once

#include <QString>

#include "ui/number_cell.h"

namespace fex::ui {

// A model variable as a grid row shows it: the texts of its record and its value as an
// editable number, in the grids' column order.
struct VariableRow {
    enum Field { Symbol, Name, Value, Units };

    QString symbol;
    QString name;
    NumberCell value;
    QString units;

    template <typename Variable>
    static VariableRow Of(const Variable& variable) {
        return {QString::fromStdString(variable.Symbol), QString::fromStdString(variable.Name),
                NumberCell(variable.Value), QString::fromStdString(variable.Units)};
    }

    QString Text(int field) const {
        switch (field) {
            case Symbol: return symbol;
            case Name: return name;
            case Value: return QString::fromStdString(value.Text());
            case Units: return units;
            default: return {};
        }
    }
};

}  // namespace fex::ui

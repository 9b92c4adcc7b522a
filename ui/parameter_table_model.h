#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "model/stypes.h"
#include "ui/variable_row.h"

namespace fex::ui {

// One page of the parameter editor: symbol, name, value and units of a run of
// parameters, over a working copy of their values that the editor takes from the model
// and gives back on OK. Only the value column can be selected and edited.
class ParameterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int SymbolColumn = 0;
    static constexpr int NameColumn = 1;
    static constexpr int ValueColumn = 2;
    static constexpr int UnitsColumn = 3;
    static constexpr int ColumnCount = 4;

    explicit ParameterTableModel(QObject* parent = nullptr);

    // Takes a working copy of parameters first .. first + count - 1. Taken again over the
    // same rows, the cells change in place (an open cell editor shows the new value).
    void Take(const TParamArray& params, int first, int count);
    // Raises the parser's error when the row's value text is no number.
    double Value(int row) const;
    // Gives the working values back to the parameters they were taken from; every value
    // must be a number.
    void GiveBack(TParamArray& params) const;
    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int first_ = 1;
    std::vector<VariableRow> rows_;
};

}  // namespace fex::ui

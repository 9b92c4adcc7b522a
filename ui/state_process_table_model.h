#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "model/stypes.h"
#include "ui/variable_row.h"

namespace fex::ui {

// The six columns of the state and process window over a working copy of the model's
// arrays: the states' values and hold and reset marks, which the window takes from the
// model and gives back on OK, or the process values, read only.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Mode { States, Processes };
    static constexpr int HoldColumn = 0;
    static constexpr int ResetColumn = 1;
    static constexpr int SymbolColumn = 2;
    static constexpr int NameColumn = 3;
    static constexpr int ValueColumn = 4;
    static constexpr int UnitsColumn = 5;
    static constexpr int ColumnCount = 6;

    explicit DataGridModel(QObject* parent = nullptr);

    Mode CurrentMode() const { return mode_; }
    void SetHeadings(const QStringList& headings);
    // Takes a working copy of states 1 .. count and edits it.
    void TakeStates(const TStateArray& states, int count);
    // Takes processes 1 .. count, to be shown read only.
    void TakeProcesses(const TProcessArray& processes, int count);
    // Takes the values of the processes shown again, in place.
    void RetakeProcessValues(const TProcessArray& processes);
    // Raises the parser's error when the row's value text is no number.
    double Value(int row) const;
    bool Checked(int row, int column) const;
    // Gives the working values and marks back to states 1 .. rowCount(); every value must
    // be a number.
    void GiveBackStates(TStateArray& states) const;
    // Blank cells and marks in `rows` rows.
    void Clear(int rows);

    QString Cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user ticked or cleared a mark.
    void CheckBoxClicked(int row, int column, bool checked);

private:
    struct Row {
        VariableRow variable;
        bool hold = false;
        bool reset = false;
    };
    bool Valid(int row, int column) const;
    template <typename Fill>
    void Retake(Mode mode, int count, Fill&& fill);

    Mode mode_ = Mode::States;
    QStringList headings_;
    std::vector<Row> rows_;
};

}  // namespace fex::ui

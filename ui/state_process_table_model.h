#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>
#include <array>

namespace fex::ui {

// The six columns of the state and process window as cell texts and two check marks per
// row: a working copy that the window fills from the model arrays and reads back.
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

    void SetMode(Mode mode);
    Mode CurrentMode() const { return mode_; }
    void SetHeadings(const QStringList& headings);
    // Empties every cell and mark and keeps `rows` rows.
    void Reset(int rows);

    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    // Writes the four text columns of `row` without a notification; Refresh announces them.
    void SetTexts(int row, const QString& symbol, const QString& name, const QString& value, const QString& units);
    void Refresh(int firstRow, int lastRow);
    bool Checked(int row, int column) const;
    void SetChecked(int row, int column, bool checked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user ticked or cleared a mark (not emitted by SetChecked).
    void CheckBoxClicked(int row, int column, bool checked);

private:
    struct Row {
        std::array<QString, ColumnCount> cells;
        std::array<bool, 2> checks{false, false};
    };
    bool Valid(int row, int column) const;

    Mode mode_ = Mode::States;
    QStringList headings_;
    QVector<Row> rows_;
};

}  // namespace fex::ui

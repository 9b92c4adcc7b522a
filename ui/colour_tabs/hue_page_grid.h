#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QVector>

namespace fex::ui {

// Cell texts of a string grid: a working copy that the grid's owner fills and reads
// back. Only the columns marked editable can be selected and edited.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    StringGridModel(int columns, QStringList headings, QObject* parent = nullptr);

    void SetRowCount(int rows);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    void SetEditableColumn(int column, bool editable);
    bool IsEditableColumn(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    int columns_;
    QStringList headings_;
    QVector<QStringList> rows_;
    QVector<bool> editable_;
};

// Refuses a current cell that cannot be selected: the current cell goes back to where it
// was (or to none). Call after the view has its model.
void KeepCurrentOnSelectableCells(QAbstractItemView* view);

// The grid of a tab sheet. With AlwaysShowEditor the current editable cell is always in
// edit mode, so typing needs no extra key.
class THueSheetGrid : public QTableView {
    Q_OBJECT
public:
    explicit THueSheetGrid(QWidget* parent = nullptr);

    void SetAlwaysShowEditor(bool on) { alwaysShowEditor_ = on; }
    bool AlwaysShowEditor() const { return alwaysShowEditor_; }
    // Hands the text of an open cell editor to the model.
    void CommitEditor();
    // Makes (row, column) the current cell and opens its editor when editing is shown.
    void GoToCell(int row, int column);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OpenEditor();
    bool alwaysShowEditor_ = false;
};

}  // namespace fex::ui

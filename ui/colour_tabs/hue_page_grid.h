#pragma once

#include <QTableView>

namespace fex::ui {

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

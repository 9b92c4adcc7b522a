/*
 * Lets the user pick columns of an output table from one list, either a single one for the X axis
 * or several for the Y axis. Each choice first prepares the dialog (fill, title, selection mode,
 * starting selection), then runs it modally and reads the selection back. Both uses share the same
 * list and buttons, so each preparation must set whatever the other one changes.
 */
#include "ui/series_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/output_display/series_list.h"

namespace fex::ui {

TFmSeries::TFmSeries(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmSeries"));
    resize(640, 420);
    LbxChooseSeries = new QListWidget(this);
    LbxChooseSeries->setObjectName(QStringLiteral("LbxChooseSeries"));
    // Items run down and then wrap into the next column; Adjust lays them out again when the list
    // changes size.
    LbxChooseSeries->setFlow(QListView::TopToBottom);
    LbxChooseSeries->setWrapping(true);
    LbxChooseSeries->setResizeMode(QListView::Adjust);
    LbxChooseSeries->setUniformItemSizes(true);

    auto* buttons = new QDialogButtonBox(this);
    BtnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // The reset role neither accepts nor rejects, so clearing the selection leaves the dialog
    // open.
    BtnClearSelection = buttons->addButton(QStringLiteral("Clear Selection"), QDialogButtonBox::ResetRole);
    BtnClearSelection->setObjectName(QStringLiteral("BtnClearSelection"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbxChooseSeries, 1);
    layout->addWidget(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnClearSelection, &QPushButton::clicked, this, [this] { LbxChooseSeries->clearSelection(); });
}

// Once more when shown, as the list only then has its width.
void TFmSeries::showEvent(QShowEvent* event) {
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // need no new fit.
    if (!event->spontaneous()) FitSeriesColumns(LbxChooseSeries, width());
    QDialog::showEvent(event);
}

void TFmSeries::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitSeriesColumns(LbxChooseSeries, width());
}

// Must run before a selection is set, since the rows have to exist first.
void TFmSeries::Fill(const OutputTableModel& table) {
    FillSeriesList(LbxChooseSeries, table);
    if (LbxChooseSeries->itemDelegate() == nullptr) {
        LbxChooseSeries->setItemDelegate(new SeriesItemDelegate(LbxChooseSeries));
    }
}

// Returns the table column stored with the item, not its row, as the list may be in another order
// than the table.
std::optional<int> TFmSeries::ChooseX(const OutputTableModel& table, int column) {
    PrepareX(table, column);
    if (exec() != QDialog::Accepted) return std::nullopt;
    const QList<QListWidgetItem*> chosen = LbxChooseSeries->selectedItems();
    if (chosen.isEmpty()) return std::nullopt;
    return SeriesColumn(chosen.first());
}

// The flags go by list row, not by table column: with rows 0 and 2 of four selected the result is
// true, false, true, false. OK with nothing selected gives all false, which differs from the empty
// result of Cancel.
std::optional<std::vector<bool>> TFmSeries::ChooseY(const OutputTableModel& table, const std::vector<bool>& selected) {
    PrepareY(table, selected);
    if (exec() != QDialog::Accepted) return std::nullopt;
    std::vector<bool> chosen;
    for (int i = 0; i < LbxChooseSeries->count(); ++i) chosen.push_back(LbxChooseSeries->item(i)->isSelected());
    return chosen;
}

void TFmSeries::PrepareX(const OutputTableModel& table, int column) {
    Fill(table);
    setWindowTitle(QStringLiteral("Independent Axis - Choose one series."));
    // Set before the current row, because in this mode making a row current also selects it.
    LbxChooseSeries->setSelectionMode(QAbstractItemView::SingleSelection);
    BtnClearSelection->setVisible(false);
    BtnClearSelection->setEnabled(false);
    for (int i = 0; i < LbxChooseSeries->count(); ++i) {
        // Looks the column up item by item; when no item has it, no row is made current here.
        if (SeriesColumn(LbxChooseSeries->item(i)) == column) {
            LbxChooseSeries->setCurrentRow(i);
            break;
        }
    }
    FitSeriesColumns(LbxChooseSeries, width());
}

void TFmSeries::PrepareY(const OutputTableModel& table, const std::vector<bool>& selected) {
    Fill(table);
    setWindowTitle(QStringLiteral("Dependent Axis - Choose series."));
    // Each click toggles one item without a modifier key. The mode must be set before the loop
    // below, as in single selection each selected item would replace the one before.
    LbxChooseSeries->setSelectionMode(QAbstractItemView::MultiSelection);
    BtnClearSelection->setVisible(true);
    BtnClearSelection->setEnabled(true);
    const int count = LbxChooseSeries->count();
    // Stops at the shorter of the two: with 5 rows and 3 flags, rows 0 to 2 are set and the last
    // two stay as the fill left them.
    for (int i = 0; i < count && i < static_cast<int>(selected.size()); ++i) {
        LbxChooseSeries->item(i)->setSelected(selected[static_cast<std::size_t>(i)]);
    }
    FitSeriesColumns(LbxChooseSeries, width());
}

}  // namespace fex::ui

#include "ui/series_dialog.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "ui/app_windows.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/series_list.h"

namespace fex::ui {

TFmSeries::TFmSeries(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmSeries"));
    resize(640, 420);
    LbxChooseSeries = new QListWidget(this);
    LbxChooseSeries->setObjectName(QStringLiteral("LbxChooseSeries"));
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
    BtnClearSelection = buttons->addButton(QStringLiteral("Clear Selection"), QDialogButtonBox::ResetRole);
    BtnClearSelection->setObjectName(QStringLiteral("BtnClearSelection"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LbxChooseSeries, 1);
    layout->addWidget(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &TFmSeries::OkAction);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnClearSelection, &QPushButton::clicked, this,
            [this] { TFmDisplayData::ClearSelection(LbxChooseSeries); });
}

void TFmSeries::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) Prepare();
    QDialog::showEvent(event);
}

void TFmSeries::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    if (TFmDisplayData* display = Windows().FmDisplayData) display->FitListColumns(LbxChooseSeries);
}

void TFmSeries::Prepare() {
    TFmDisplayData* display = Windows().FmDisplayData;
    if (display == nullptr) return;
    display->FillListBox(LbxChooseSeries);
    if (display->XAxisSelected()) {
        setWindowTitle(QStringLiteral("Independent Axis - Choose one series."));
        LbxChooseSeries->setSelectionMode(QAbstractItemView::SingleSelection);
        BtnClearSelection->setVisible(false);
        BtnClearSelection->setEnabled(false);
        for (int i = 0; i < LbxChooseSeries->count(); ++i) {
            if (SeriesColumn(LbxChooseSeries->item(i)) == display->XColumn()) {
                LbxChooseSeries->setCurrentRow(i);
                break;
            }
        }
    } else {
        setWindowTitle(QStringLiteral("Dependent Axis - Choose series."));
        LbxChooseSeries->setSelectionMode(QAbstractItemView::MultiSelection);
        BtnClearSelection->setVisible(true);
        BtnClearSelection->setEnabled(true);
        const QListWidget* shown = display->SeriesList();
        for (int i = 0; i < LbxChooseSeries->count() && i < shown->count(); ++i) {
            LbxChooseSeries->item(i)->setSelected(shown->item(i)->isSelected());
        }
    }
    display->FitListColumns(LbxChooseSeries);
}

void TFmSeries::OkAction() {
    if (TFmDisplayData* display = Windows().FmDisplayData) {
        if (display->XAxisSelected()) {
            const QList<QListWidgetItem*> chosen = LbxChooseSeries->selectedItems();
            if (!chosen.isEmpty()) display->SetXColumn(SeriesColumn(chosen.first()));
        } else {
            QListWidget* shown = display->SeriesList();
            for (int i = 0; i < LbxChooseSeries->count() && i < shown->count(); ++i) {
                shown->item(i)->setSelected(LbxChooseSeries->item(i)->isSelected());
            }
        }
    }
    accept();
}

}  // namespace fex::ui

/*
 * Shows the kept runs as a numbered list with two buttons. The panel changes no runs itself: its
 * buttons emit requests, and the owner calls Show with the new state. The chosen run is simply the
 * list's current row, so Chosen and Choose go straight to the list.
 */
#include "ui/output_display/kept_runs_panel.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fex::ui {

KeptRunsPanel::KeptRunsPanel(QWidget* parent) : QGroupBox(QStringLiteral("Kept runs"), parent) {
    setObjectName(QStringLiteral("GbKeptRuns"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("LbxKeptRuns"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setTextElideMode(Qt::ElideMiddle);
    list_->setToolTip(QStringLiteral("Runs drawn behind the current one, lighter. The chosen run is the one "
                                     "\"Difference from kept run\" subtracts."));
    keep_ = new QPushButton(QStringLiteral("&Keep this run"), this);
    keep_->setObjectName(QStringLiteral("BtnKeepRun"));
    remove_ = new QPushButton(QStringLiteral("Re&move"), this);
    remove_->setObjectName(QStringLiteral("BtnRemoveKept"));
    // In a dialog, push buttons are auto-default and Enter could press one of them; this turns
    // that off.
    for (QPushButton* button : {keep_, remove_}) button->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(keep_);
    buttons->addWidget(remove_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(keep_, &QPushButton::clicked, this, &KeptRunsPanel::KeepRequested);
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (Chosen() >= 0) emit RemoveRequested(Chosen());
    });
    connect(list_, &QListWidget::currentRowChanged, this, &KeptRunsPanel::ChosenChanged);
    // An empty set of runs puts the buttons into their starting state, with "Remove" disabled.
    Show(KeptRuns());
}

void KeptRunsPanel::Show(const KeptRuns& runs) {
    // Read before the list is cleared, which would lose it.
    const int chosen = Chosen();
    {
        // Clearing and refilling move the current row several times. With the list's signals
        // blocked, ChosenChanged is not sent for rows that are only passing, nor for the final
        // one; the caller redraws.
        const QSignalBlocker quiet(list_);
        list_->clear();
        int number = 0;
        for (const KeptRun& run : runs.Runs()) {
            const QString label = QString::fromStdString(run.Label());
            // Numbers start at 1, matching the "kept 1" in the chart's legend.
            auto* item = new QListWidgetItem(QStringLiteral("%1: ").arg(++number) + label, list_);
            item->setToolTip(QString::fromStdString(run.fileName) + QLatin1Char('\n') + label);
        }
        const int count = list_->count();
        // The row number is kept, not the run: removing row 0 of three leaves row 0 chosen, now
        // the former second run. Removing the last, row 2, chooses row 1.
        if (count > 0) list_->setCurrentRow(chosen >= 0 && chosen < count ? chosen : count - 1);
    }
    remove_->setEnabled(list_->count() > 0);
    keep_->setEnabled(!runs.Full());
}

int KeptRunsPanel::Chosen() const { return list_->count() > 0 ? list_->currentRow() : -1; }

// A changed row emits ChosenChanged, unlike the choice made in Show.
void KeptRunsPanel::Choose(int index) { list_->setCurrentRow(index); }

}  // namespace fex::ui

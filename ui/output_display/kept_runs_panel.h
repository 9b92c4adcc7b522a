#pragma once

#include <QGroupBox>

#include "analysis/kept_runs.h"

class QListWidget;
class QPushButton;

namespace fex::ui {

// The kept runs beside the chart: "Keep this run", the list of kept runs by file and time,
// and "Remove" for the chosen one. The chosen run is the one a difference subtracts.
class KeptRunsPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit KeptRunsPanel(QWidget* parent = nullptr);

    void Show(const KeptRuns& runs);
    // The chosen run; -1 when none is kept.
    int Chosen() const;
    void Choose(int index);
    QListWidget* List() const { return list_; }

signals:
    void KeepRequested();
    void RemoveRequested(int index);
    void ChosenChanged();

private:
    QListWidget* list_;
    QPushButton* keep_;
    QPushButton* remove_;
};

}  // namespace fex::ui

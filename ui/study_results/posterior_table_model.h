#pragma once

#include <QAbstractTableModel>

namespace fex::experiment {
struct StudyResults;
}

namespace fex::ui {

// posterior.csv as a table: per parameter its mean, sd, 5 %, 50 % and 95 % quantiles,
// R-hat and bulk and tail ESS; an R-hat above the study's max-r-hat and a bulk ESS below
// its min-ess marked. Views the results, which outlive the model.
class PosteriorTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ParameterColumn, MeanColumn, SdColumn, Q05Column, Q50Column, Q95Column, RHatColumn, EssBulkColumn, EssTailColumn,
                  ColumnCount };

    explicit PosteriorTableModel(const experiment::StudyResults& results, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const experiment::StudyResults& results_;
};

}  // namespace fex::ui

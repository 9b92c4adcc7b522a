#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <vector>

#include "analysis/observed_fit.h"

namespace fex::ui {

// The goodness of fit of each plotted series that has observations: n, bias, RMSE, NSE,
// R² and KGE, one row per series in the chart's order.
class FitTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Row {
        QString series;
        QColor colour;
        ColumnFit fit;
    };

    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<Row> rows);
    const std::vector<Row>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> rows_;
};

}  // namespace fex::ui

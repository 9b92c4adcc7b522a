#pragma once

#include <QAbstractTableModel>

#include "analysis/annual_summary.h"

namespace fex::ui {

// The annual summary as a table that reads down a year: one row per quantity (the yearly
// totals, then the carbon, nitrogen and water balances), one column per year. A residual
// above the summary's tolerance of its year's gross flux is drawn in red.
class AnnualSummaryTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The number behind a cell, unrounded.
    static constexpr int ValueRole = Qt::UserRole;

    enum class Balance { Carbon = 0, Nitrogen = 1, Water = 2 };
    enum class BalancePart { StorageChange = 0, NetInflow = 1, Residual = 2, GrossFlux = 3 };

    using QAbstractTableModel::QAbstractTableModel;

    void SetSummary(AnnualSummary summary);
    void Clear();
    const AnnualSummary& Summary() const { return summary_; }

    // Rows of the table: the yearly totals in the order of AnnualTotals(), then four rows
    // per balance.
    static int TotalRow(int total) { return total; }
    static int BalanceRow(Balance balance, BalancePart part);
    // Residuals above the tolerance, over all years and balances.
    int FlaggedCount() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const BalanceCheck& BalanceOf(const AnnualRecord& year, int row) const;
    QString RowLabel(int row) const;
    double Value(const AnnualRecord& year, int row) const;

    AnnualSummary summary_;
};

}  // namespace fex::ui

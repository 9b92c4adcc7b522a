/*
 * Presents the rows given to SetRows as a read-only table, one row per series and one column per
 * statistic. Each call to data picks its answer by role first and by column second. The model
 * calculates nothing: a changed chart needs a new SetRows.
 */
#include "ui/output_display/fit_table_model.h"

#include <optional>

namespace fex::ui {
namespace {

// The order sets the columns on screen and must match the names in headerData; ColumnCount stays
// last because its value is the number of columns.
enum Column { SeriesColumn, NColumn, BiasColumn, RmseColumn, NseColumn, R2Column, KgeColumn, ColumnCount };

QString Number(const std::optional<double>& value) {
    // A statistic without a value shows a dash, so it cannot be taken for 0. Four significant
    // digits turn 0.123456 into 0.1235.
    return value ? QString::number(*value, 'g', 4) : QStringLiteral("–");
}

}  // namespace

void FitTableModel::SetRows(std::vector<Row> rows) {
    // The reset calls must enclose the change, because attached views drop their indexes and read
    // the row count again.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

int FitTableModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children, so a valid parent gets 0 rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FitTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant FitTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    const FitStatistics& s = row.fit.statistics;
    if (role == Qt::DecorationRole && index.column() == SeriesColumn) {
        return row.colour.isValid() ? QVariant(row.colour) : QVariant();
    }
    // The problem text appears over every cell of the row, whichever column the mouse is on.
    if (role == Qt::ToolTipRole && !row.fit.problem.empty()) return QString::fromStdString(row.fit.problem);
    if (role == Qt::TextAlignmentRole && index.column() != SeriesColumn) {
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case SeriesColumn: return row.series;
        case NColumn: return QString::number(s.n);
        case BiasColumn: return Number(s.bias);
        case RmseColumn: return Number(s.rmse);
        case NseColumn: return Number(s.nse);
        case R2Column: return Number(s.r2);
        case KgeColumn: return Number(s.kge);
        default: return {};
    }
}

QVariant FitTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // The superscript in R² is not ASCII, hence fromUtf8 below.
    static const char* const names[] = {"Series", "n", "Bias", "RMSE", "NSE", "R²", "KGE"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

}  // namespace fex::ui

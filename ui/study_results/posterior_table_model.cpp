/*
 * Serves the posterior summary to a Qt table view, one row per parameter, read from the results at
 * each call. For a cell, data() first decides whether it fails one of the study's convergence
 * limits and then answers the role asked for; background, font and tooltip all follow that one
 * decision, so they agree. The model sends no change signals, so the results must stay as they are
 * while a view shows them.
 */
#include "ui/study_results/posterior_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QString>
#include <cmath>

#include "studyrun/result_reader.h"
#include "ui/study_results/symbol_caption.h"

namespace fex::ui {

namespace {

QString Number(double value) { return std::isnan(value) ? QStringLiteral("–") : QString::number(value, 'g', 5); }

// An effective sample size may have a fraction; 412.6 is shown as 413.
QString Count(double value) { return std::isnan(value) ? QStringLiteral("–") : QString::number(std::round(value), 'f', 0); }

}  // namespace

PosteriorTableModel::PosteriorTableModel(const experiment::StudyResults& results, QObject* parent)
    : QAbstractTableModel(parent), results_(results) {}

// A flat table has no rows below a cell, so a valid parent gets 0.
int PosteriorTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(results_.posterior.size());
}

int PosteriorTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant PosteriorTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const experiment::PosteriorRow& row = results_.posterior[static_cast<std::size_t>(index.row())];
    const study::MethodSettings& rule = results_.settings.method;
    // NaN (too few draws to tell) is not a sign of convergence either.
    const bool rHatCell = index.column() == RHatColumn;
    const bool essCell = index.column() == EssBulkColumn;
    // The comparisons are negated, not turned round: NaN fails both <= and >= and so ends up
    // marked. A value equal to its limit passes.
    const bool marked = (rHatCell && !(row.rHat <= rule.maxRHat)) ||
                        (essCell && !(row.essBulk >= static_cast<double>(rule.minEss)));
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ParameterColumn: return QString::fromStdString(row.parameter);
        case MeanColumn: return Number(row.mean);
        case SdColumn: return Number(row.sd);
        // The row's quantiles are picked by position: 0 is 5 %, 2 the median and 4 is 95 %.
        case Q05Column: return Number(row.quantiles[0]);
        case Q50Column: return Number(row.quantiles[2]);
        case Q95Column: return Number(row.quantiles[4]);
        case RHatColumn: return Number(row.rHat);
        case EssBulkColumn: return Count(row.essBulk);
        case EssTailColumn: return Count(row.essTail);
        default: return {};
        }
    case Qt::TextAlignmentRole:
        return static_cast<int>((index.column() == ParameterColumn ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        if (marked) return QBrush(QColor(255, 196, 120));
        return {};
    case Qt::FontRole:
        // Still seen when the row is selected and its background is the selection's.
        if (marked) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ToolTipRole:
        // The NaN texts are tested before the marked ones: a NaN cell is marked too and would
        // otherwise be said to lie above or below the limit.
        if (rHatCell && std::isnan(row.rHat)) return QStringLiteral("not converged: too few draws for an R-hat");
        if (rHatCell && marked) return QStringLiteral("not converged: R-hat above %1").arg(rule.maxRHat);
        if (essCell && std::isnan(row.essBulk)) return QStringLiteral("not converged: no bulk ESS in the results");
        if (essCell && marked) return QStringLiteral("not converged: bulk ESS below %1").arg(rule.minEss);
        if (index.column() == ParameterColumn) return SymbolCaption(row.parameter);
        return {};
    default: return {};
    }
}

QVariant PosteriorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // In the order of the Column enum, which indexes this array; a new column needs its name at
    // the same place.
    static const char* const names[] = {"Parameter", "Mean", "SD", "5 %", "Median", "95 %", "R̂", "Bulk ESS", "Tail ESS"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(names[section]) : QVariant();
}

}  // namespace fex::ui

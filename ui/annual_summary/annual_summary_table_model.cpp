/*
 * Presents a summary as a read-only table with one column for each year. The rows are the annual
 * totals, followed by a block of four rows for each of the carbon, nitrogen and water balances. No
 * row list is stored: labels, values and colours are all worked out from the row number with the
 * same arithmetic, so a change to the row order has to be made in all of those places. SetSummary
 * replaces the whole content at once.
 */
#include "ui/annual_summary/annual_summary_table_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <cmath>
#include <utility>

namespace fex::ui {
namespace {

// Must equal the number of BalancePart enumerators, which have to run from 0 to 3 for the division
// and remainder below to find the right row.
constexpr int PartsPerBalance = 4;
constexpr int BalanceCount = 3;

// This array and the two below are indexed by the same balance number: 0 carbon, 1 nitrogen, 2
// water.
const char* const BalanceNames[BalanceCount] = {"C balance", "N balance", "Water balance"};
// What each balance sets against the change of what the ecosystem holds.
const char* const StorageNames[BalanceCount] = {"change of total ecosystem C", "change of total ecosystem N",
                                                "change of root zone + groundwater + snow water"};
const char* const InflowNames[BalanceCount] = {"NEP", "fixation + deposition - leaching",
                                               "precipitation - water losses"};

// Taken from the list itself, so adding a total moves the balance rows down without a change here.
int TotalCount() { return static_cast<int>(AnnualTotals().size()); }

// Seven significant digits, not decimals: 1234.56789 is shown as 1234.568.
QString Number(double value) { return QString::number(value, 'g', 7); }

}  // namespace

void AnnualSummaryTableModel::SetSummary(AnnualSummary summary) {
    // The swap happens between the begin and end calls because the numbers of rows and columns may
    // both change; attached views then discard their old indexes.
    beginResetModel();
    summary_ = std::move(summary);
    endResetModel();
}

void AnnualSummaryTableModel::Clear() { SetSummary({}); }

// The inverse of the decoding in BalanceOf and Value. With 10 totals, balance 1 and part 2 give
// row 10 + 1 * 4 + 2 = 16; back again, 6 / 4 = 1 and 6 % 4 = 2.
int AnnualSummaryTableModel::BalanceRow(Balance balance, BalancePart part) {
    return TotalCount() + static_cast<int>(balance) * PartsPerBalance + static_cast<int>(part);
}

// Counts balances rather than years: one flagged in the first year and two in the second give 3.
int AnnualSummaryTableModel::FlaggedCount() const {
    int flagged = 0;
    for (const AnnualRecord& year : summary_.years)
        flagged += year.carbon.flagged + year.nitrogen.flagged + year.water.flagged;
    return flagged;
}

int AnnualSummaryTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children. Without years there are no
    // rows either, which keeps RowLabel from reading the units of an empty summary.
    return parent.isValid() || summary_.years.empty() ? 0 : TotalCount() + BalanceCount * PartsPerBalance;
}

int AnnualSummaryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(summary_.years.size());
}

// Expects a row at or beyond TotalCount(); the callers test this first, since a total's row would
// not be rejected here but taken for some balance.
const BalanceCheck& AnnualSummaryTableModel::BalanceOf(const AnnualRecord& year, int row) const {
    switch ((row - TotalCount()) / PartsPerBalance) {
        case 0: return year.carbon;
        case 1: return year.nitrogen;
        default: return year.water;
    }
}

double AnnualSummaryTableModel::Value(const AnnualRecord& year, int row) const {
    if (row < TotalCount()) return year.totals[static_cast<std::size_t>(row)];
    const BalanceCheck& b = BalanceOf(year, row);
    // The remainder picks the part within the block, whichever balance it belongs to.
    switch (static_cast<BalancePart>((row - TotalCount()) % PartsPerBalance)) {
        case BalancePart::StorageChange: return b.storageChange;
        case BalancePart::NetInflow: return b.netInflow;
        case BalancePart::Residual: return b.residual;
        case BalancePart::GrossFlux: return b.grossFlux;
    }
    return 0;
}

QString AnnualSummaryTableModel::RowLabel(int row) const {
    if (row < TotalCount()) {
        const AnnualTotal& total = AnnualTotals()[static_cast<std::size_t>(row)];
        // The label is passed with its length, so it need not end in a null character. Giving both
        // texts to one arg call keeps a percent sign in the first from being taken for a
        // placeholder.
        return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(total.label.data(), static_cast<int>(total.label.size())),
                                             QString::fromStdString(summary_.totalUnits[static_cast<std::size_t>(row)]));
    }
    const int balance = (row - TotalCount()) / PartsPerBalance;
    // Units belong to the whole summary, so one label serves all years.
    const std::string& units = balance == 0   ? summary_.carbonUnits
                               : balance == 1 ? summary_.nitrogenUnits
                                              : summary_.waterUnits;
    QString part;
    switch (static_cast<BalancePart>((row - TotalCount()) % PartsPerBalance)) {
        case BalancePart::StorageChange: part = QString::fromLatin1(StorageNames[balance]); break;
        case BalancePart::NetInflow: part = QString::fromLatin1(InflowNames[balance]); break;
        case BalancePart::Residual: part = QStringLiteral("residual"); break;
        case BalancePart::GrossFlux: part = QStringLiteral("gross flux"); break;
    }
    return QStringLiteral("%1: %2 (%3)").arg(QString::fromLatin1(BalanceNames[balance]), part,
                                              QString::fromStdString(units));
}

QVariant AnnualSummaryTableModel::data(const QModelIndex& index, int role) const {
    // Checked against the present size, because an index kept from before a reset may point
    // outside a smaller summary.
    if (!index.isValid() || index.column() >= columnCount() || index.row() >= rowCount()) return {};
    const AnnualRecord& year = summary_.years[static_cast<std::size_t>(index.column())];
    const int row = index.row();
    const bool residual =
        row >= TotalCount() && (row - TotalCount()) % PartsPerBalance == static_cast<int>(BalancePart::Residual);
    switch (role) {
        case Qt::DisplayRole: return Number(Value(year, row));
        // Gives the unrounded number, for users that need more than the seven digits displayed.
        case ValueRole: return Value(year, row);
        case Qt::TextAlignmentRole: return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        case Qt::ForegroundRole:
            if (residual && BalanceOf(year, row).flagged) return QBrush(QColor(Qt::red));
            return {};
        case Qt::ToolTipRole:
            if (residual) {
                const BalanceCheck& b = BalanceOf(year, row);
                // A year without gross flux shows 0 instead of dividing by zero. Otherwise a
                // residual of -0.02 against a flux of 4 gives 0.005; the sign is dropped.
                const double relative = b.grossFlux > 0 ? std::fabs(b.residual) / b.grossFlux : 0.0;
                return QStringLiteral("%1 of the year's gross flux (flagged above %2)")
                    .arg(QString::number(relative, 'g', 3), QString::number(ResidualTolerance, 'g', 3));
            }
            return {};
        default: return {};
    }
}

QVariant AnnualSummaryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // With no years rowCount() is 0, so this also turns away every section of an empty table
        // before RowLabel is reached.
        if (section < 0 || section >= rowCount()) return {};
        if (role == Qt::DisplayRole) return RowLabel(section);
        // The bold heading marks the residual row of each balance whether or not a year is
        // flagged; the red colour in data() is what depends on the flag.
        if (role == Qt::FontRole && section >= TotalCount() &&
            (section - TotalCount()) % PartsPerBalance == static_cast<int>(BalancePart::Residual)) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    if (section < 0 || section >= columnCount()) return {};
    const AnnualRecord& year = summary_.years[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return year.complete ? QStringLiteral("Year %1").arg(year.year) : QStringLiteral("Year %1 (part)").arg(year.year);
    if (role == Qt::ToolTipRole) {
        // The third placeholder is empty for a whole year, so the text reads "Time 0 to 365", or
        // "Time 0 to 180, not a whole year" for a part.
        return QStringLiteral("Time %1 to %2%3")
            .arg(Number(year.startTime), Number(year.endTime),
                 year.complete ? QString() : QStringLiteral(", not a whole year"));
    }
    return {};
}

}  // namespace fex::ui

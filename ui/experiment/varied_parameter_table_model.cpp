/*
 * Shows a study's list of varied parameters as a Qt table that works directly on the caller's
 * vector. Name, units and current value are looked up by symbol at each read, while range and
 * distribution come from the list itself. An edit goes through setData, which changes a copy of
 * the row, has BoundsProblem check it and only then stores it and tells the views. Code that
 * changes the vector without going through the table has to call Reload afterwards.
 */
#include "ui/experiment/varied_parameter_table_model.h"

#include <algorithm>
#include <cmath>

#include "model/calculate.h"
#include "ui/experiment/parameter_bounds.h"
#include "ui/number_cell.h"

namespace fex::ui {

namespace {

// Parameters are numbered from 1, so an index of 0 or less means that the model has no such
// symbol; the caller then leaves the cells that depend on it blank.
const Tparamvariable* ModelParameter(const ModelData& model, const std::string& symbol) {
    const int i = FindSymbolIndex(model, skParam, symbol);
    return i > 0 ? &model.ParamVars[i] : nullptr;
}

QString NumberText(double value) { return QString::fromStdString(NumberCell(value).Text()); }

// Compares with the same names the table shows. Blanks around the text are ignored, but upper and
// lower case count.
std::optional<study::Distribution> DistributionFromText(const QString& text) {
    for (auto d : {study::Distribution::Uniform, study::Distribution::LogUniform, study::Distribution::Normal}) {
        if (text.trimmed() == VariedParameterTableModel::DistributionText(d)) return d;
    }
    return std::nullopt;
}

}  // namespace

VariedParameterTableModel::VariedParameterTableModel(const ModelData& model, std::vector<study::ParameterSpec>& parameters,
                                                     QObject* parent)
    : QAbstractTableModel(parent), model_(model), values_(&model), parameters_(parameters) {}

void VariedParameterTableModel::SetValues(const ModelData* values) {
    values_ = values;
    // Only the Current column depends on these values. An empty table has no last row to name in
    // the signal, so none is sent.
    if (!parameters_.empty()) emit dataChanged(index(0, Current), index(rowCount() - 1, Current));
}

QString VariedParameterTableModel::DistributionText(study::Distribution d) {
    // The length is passed along, so the name need not end in a null character.
    return QString::fromLatin1(study::DistributionName(d).data(), static_cast<int>(study::DistributionName(d).size()));
}

int VariedParameterTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children; Qt expects 0 for
    // them.
    return parent.isValid() ? 0 : static_cast<int>(parameters_.size());
}

int VariedParameterTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant VariedParameterTableModel::data(const QModelIndex& index, int role) const {
    // The display, edit and tooltip roles share one text, so an editor opens with exactly what the
    // cell shows.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)) return {};
    const study::ParameterSpec& p = parameters_[static_cast<std::size_t>(index.row())];
    const Tparamvariable* model = ModelParameter(model_, p.symbol);
    // Names come from model_ but the current value from values_, which may be null or lack the
    // symbol; the cell is blank then.
    const Tparamvariable* value = values_ ? ModelParameter(*values_, p.symbol) : nullptr;
    const bool normal = p.distribution == study::Distribution::Normal;
    switch (index.column()) {
        case Symbol: return QString::fromStdString(p.symbol);
        case Name: return model ? QString::fromStdString(model->Name) : QString();
        case Units: return model ? QString::fromStdString(model->Units) : QString();
        case Current: return value ? NumberText(value->Value) : QString();
        case Min: return NumberText(p.min);
        case Max: return NumberText(p.max);
        case Distribution: return DistributionText(p.distribution);
        case Mean: return normal ? NumberText(p.mean) : QString();
        case Sd: return normal ? NumberText(p.sd) : QString();
        default: return {};
    }
}

QVariant VariedParameterTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    // The titles stand in the order of the Column enumeration; a column added there needs its
    // title at the same place here.
    static const char* const titles[ColumnCount] = {"Symbol", "Name", "Units", "Current value", "Min",
                                                    "Max", "Distribution", "Mean", "SD"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QVariant();
}

Qt::ItemFlags VariedParameterTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Mean and SD can be edited only in a row with the normal distribution. setData asks flags
    // too, so the rule also holds for edits that do not come from a view.
    const bool normal = parameters_[static_cast<std::size_t>(index.row())].distribution == study::Distribution::Normal;
    switch (index.column()) {
        case Min:
        case Max:
        case Distribution: return f | Qt::ItemIsEditable;
        case Mean:
        case Sd: return normal ? f | Qt::ItemIsEditable : f;
        default: return f;
    }
}

bool VariedParameterTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    study::ParameterSpec& current = parameters_[static_cast<std::size_t>(index.row())];
    // All changes go into this copy, so a refused edit leaves the study's own row as it was.
    study::ParameterSpec next = current;
    const QString text = value.toString();
    // Opens the message with the parameter and the column: for a symbol "k" in the Min column it
    // reads "k, min".
    const QString where = QString::fromStdString(current.symbol) + QStringLiteral(", ") +
                          headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString().toLower();
    if (index.column() == Distribution) {
        const auto d = DistributionFromText(text);
        if (!d) {
            emit Refused(where + QStringLiteral(": \"") + text + QStringLiteral("\" is not uniform, log-uniform or normal"));
            return false;
        }
        // Only a change from another distribution centres the normal one; choosing normal again
        // keeps the mean and SD already entered.
        if (*d == study::Distribution::Normal && next.distribution != study::Distribution::Normal) CentreNormal(next);
        // Clears the numbers that belong to the normal distribution alone, so no old mean or SD
        // stays hidden in the row.
        if (*d != study::Distribution::Normal) next.mean = next.sd = 0.0;
        next.distribution = *d;
    } else {
        NumberCell cell;
        cell.SetText(text.trimmed().toStdString());
        // The finite test is separate because a text could be read as a number and still be
        // infinite or not a number, which is no use as a bound.
        if (!cell.IsNumber() || !std::isfinite(cell.Value())) {
            emit Refused(where + QStringLiteral(": \"") + text + QStringLiteral("\" is not a number"));
            return false;
        }
        const double v = cell.Value();
        switch (index.column()) {
            case Min: next.min = v; break;
            case Max: next.max = v; break;
            case Mean: next.mean = v; break;
            case Sd: next.sd = v; break;
            default: return false;
        }
    }
    // An edit that changes nothing counts as accepted, but no signal is sent, so listeners do not
    // take it for a change.
    if (next == current) return true;
    // The row is checked as a whole, not just the edited cell, since the cells depend on one
    // another.
    if (const auto problem = BoundsProblem(next)) {
        emit Refused(where + QStringLiteral(": ") + QString::fromStdString(*problem) + QStringLiteral("; nothing changed"));
        return false;
    }
    current = next;
    // The whole row is announced because a new distribution also changes what Mean and SD show and
    // whether they can be edited.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
    return true;
}

bool VariedParameterTableModel::AddParameter(int paramIndex) {
    // An index outside 1 to NumParams is turned down without a message, unlike a parameter that is
    // varied already.
    if (paramIndex < 1 || paramIndex > model_.ModelDef.NumParams) return false;
    const Tparamvariable& p = model_.ParamVars[paramIndex];
    const bool varied = std::any_of(parameters_.begin(), parameters_.end(),
                                    [&](const study::ParameterSpec& s) { return s.symbol == p.Symbol; });
    if (varied) {
        emit Refused(QString::fromStdString(p.Symbol) + QStringLiteral(" is varied already"));
        return false;
    }
    // Half to one and a half times the current value: a range the user narrows or widens;
    // a parameter at zero starts from 0 to 1.
    study::ParameterSpec spec;
    spec.symbol = p.Symbol;
    // Without known values the parameter is treated as being at zero and keeps the range that a
    // new ParameterSpec starts with.
    const double v = values_ ? values_->ParamVars[paramIndex].Value : 0.0;
    if (std::isfinite(v) && v != 0.0) {
        // The smaller product becomes the minimum because a negative value swaps them: for -4 the
        // products are -2 and -6, so the range is -6 to -2.
        spec.min = std::min(v * 0.5, v * 1.5);
        spec.max = std::max(v * 0.5, v * 1.5);
    }
    const int row = static_cast<int>(parameters_.size());
    // Views must hear of the new row before the vector grows and again after; the row index is the
    // old size because the entry goes to the end.
    beginInsertRows({}, row, row);
    parameters_.push_back(spec);
    endInsertRows();
    return true;
}

void VariedParameterTableModel::RemoveRow(int row) {
    // A row outside the list is ignored, which covers the -1 that Qt gives for an invalid index.
    if (row < 0 || row >= static_cast<int>(parameters_.size())) return;
    beginRemoveRows({}, row, row);
    parameters_.erase(parameters_.begin() + row);
    endRemoveRows();
}

void VariedParameterTableModel::Reload() {
    // The reset makes the views read everything again and drop their old indexes and selection,
    // which may point at rows that are gone.
    beginResetModel();
    endResetModel();
}

}  // namespace fex::ui

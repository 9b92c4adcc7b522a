#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "model/stypes.h"
#include "study/parameter_distribution.h"

namespace fex::ui {

// The varied parameters of a study as a table: symbol, name and units from the model,
// the current value from the study's base parameters, then the range and distribution,
// which are edited in place. An edit that is no number, or that leaves a range the study
// file would refuse, changes nothing and is reported through Refused.
class VariedParameterTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Symbol, Name, Units, Current, Min, Max, Distribution, Mean, Sd, ColumnCount };

    // `model` gives the names and, until SetValues, the current values; it and
    // `parameters`, the study's own list, must outlive the table.
    VariedParameterTableModel(const ModelData& model, std::vector<study::ParameterSpec>& parameters,
                              QObject* parent = nullptr);

    // The parameters whose values the study starts from, which must outlive the table or
    // the next call; none: not known (the base file cannot be read), shown blank.
    void SetValues(const ModelData* values);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Adds the model parameter `paramIndex` (1-based) with a range around its current
    // value; false (after Refused) when it is varied already.
    bool AddParameter(int paramIndex);
    void RemoveRow(int row);
    // The list was replaced as a whole.
    void Reload();

    static QString DistributionText(study::Distribution d);

signals:
    void Refused(const QString& message);

private:
    const ModelData& model_;
    const ModelData* values_;
    std::vector<study::ParameterSpec>& parameters_;
};

}  // namespace fex::ui

/*
 * Gives the distribution column a drop-down list and hands the other columns to the standard
 * delegate. The view calls createEditor, then setEditorData to load the cell, and setModelData
 * when the edit is committed. The cell and the box exchange the display text, so the names offered
 * must be ones the table model accepts back.
 */
#include "ui/experiment/distribution_delegate.h"

#include <QComboBox>

#include "ui/experiment/varied_parameter_table_model.h"

namespace fex::ui {

namespace {

bool IsDistribution(const QModelIndex& index) { return index.column() == VariedParameterTableModel::Distribution; }

}  // namespace

QWidget* DistributionDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    if (!IsDistribution(index)) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new QComboBox(parent);
    for (auto d : {study::Distribution::Uniform, study::Distribution::LogUniform, study::Distribution::Normal}) {
        box->addItem(VariedParameterTableModel::DistributionText(d));
    }
    return box;
}

void DistributionDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor); box && IsDistribution(index)) {
        // The box is not editable, so this selects the entry with the same text; without a match
        // it stays on the first entry, Uniform.
        box->setCurrentText(index.data(Qt::EditRole).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DistributionDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    // The cast gives null for another kind of editor, which then goes to the standard handling
    // below.
    if (auto* box = qobject_cast<QComboBox*>(editor); box && IsDistribution(index)) {
        model->setData(index, box->currentText());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace fex::ui

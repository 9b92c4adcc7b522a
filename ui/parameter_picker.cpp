#include "ui/parameter_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/desktop_model/desktop_model.h"
#include "model/calculate.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "ui/app_windows.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_display.h"

namespace fex::ui {
namespace {

constexpr int ListColumns = 3;
constexpr QSize ListSize(720, 420);

QListWidget* ParameterList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedSize(ListSize);
    list->setGridSize(QSize((ListSize.width() - 2 * list->frameWidth()) / ListColumns, list->fontMetrics().height() + 3));
    return list;
}

}  // namespace

TFmParamList::TFmParamList(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmParamList"));
    setWindowTitle(QStringLiteral("Model Parameters"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    lbParamSymbols = ParameterList(this, "lbParamSymbols");
    lbParamNames = ParameterList(this, "lbParamNames");
    for (int i = 1; i <= ModelDef.NumParams; ++i) {
        lbParamSymbols->addItem(QString::fromStdString(ParamVars[i].Symbol));
        lbParamNames->addItem(QString::fromStdString(ParamVars[i].Name));
    }
    auto* lists = new QGridLayout;
    lists->addWidget(lbParamSymbols, 0, 0);
    lists->addWidget(lbParamNames, 0, 0);

    rbParameterSymbol = new QRadioButton(QStringLiteral("Show parameter symbols"), this);
    rbParameterSymbol->setObjectName(QStringLiteral("rbParameterSymbol"));
    rbParameterName = new QRadioButton(QStringLiteral("Show parameter names"), this);
    rbParameterName->setObjectName(QStringLiteral("rbParameterName"));
    btnSelect = new QPushButton(QStringLiteral("Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    btnSelect->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(rbParameterSymbol);
    row->addWidget(rbParameterName);
    row->addStretch(1);
    row->addWidget(btnSelect);
    row->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    rbParameterSymbol->setChecked(true);
    ShowSymbols(true);
    if (ModelDef.NumParams > 0) SelectParameter(1);

    const auto follow = [](QListWidget* to) {
        return [to](int row) {
            const QSignalBlocker block(to);
            to->setCurrentRow(row);
        };
    };
    connect(lbParamSymbols, &QListWidget::currentRowChanged, this, follow(lbParamNames));
    connect(lbParamNames, &QListWidget::currentRowChanged, this, follow(lbParamSymbols));
    connect(lbParamSymbols, &QListWidget::itemDoubleClicked, this, &TFmParamList::SelectAction);
    connect(lbParamNames, &QListWidget::itemDoubleClicked, this, &TFmParamList::SelectAction);
    connect(rbParameterSymbol, &QRadioButton::toggled, this, &TFmParamList::ShowSymbols);
    connect(btnSelect, &QPushButton::clicked, this, &TFmParamList::SelectAction);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmParamList::ShowSymbols(bool symbols) {
    lbParamSymbols->setVisible(symbols);
    lbParamNames->setVisible(!symbols);
}

void TFmParamList::SelectParameter(int paramIndex) {
    const QSignalBlocker blockSymbols(lbParamSymbols);
    const QSignalBlocker blockNames(lbParamNames);
    lbParamSymbols->setCurrentRow(paramIndex - 1);
    lbParamNames->setCurrentRow(paramIndex - 1);
}

int TFmParamList::SelectedParameter() const {
    const int row = lbParamSymbols->currentRow();
    return row < 0 ? 0 : row + 1;
}

void TFmParamList::SelectAction() {
    const QListWidgetItem* item = lbParamSymbols->currentItem();
    TFmDisplayData* display = Windows().FmDisplayData;
    if (item == nullptr || display == nullptr) return;
    const QString symbol = item->text();
    const int i = FindSymbolIndex(skParam, symbol.toStdString());
    TCalibrationPanel& panel = display->Calibration();
    for (int k = 1; k <= TCalibrationPanel::SlotCount; ++k) {
        if (k != targetSlot_ && panel.SlotLabel(k)->text() == symbol) {
            dialogs_.Message(this, MessageKind::Warning, QStringLiteral("That parameter is already displayed"),
                             Buttons::Ok);
            return;
        }
    }
    panel.AssignSlot(targetSlot_, i);
    accept();
}

}  // namespace fex::ui

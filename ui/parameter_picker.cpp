/*
 * Lets the user pick one model parameter from two lists laid over each other, one of symbols and
 * one of names, with radio buttons choosing which is visible. Row r of either list stands for
 * parameter r + 1 of ParamVars, and everything here relies on that: the filter hides the same rows
 * in both lists, and a selection in one is copied to the other. Select or a double click passes
 * the 1-based index to the chooser, whose answer decides whether the dialog closes.
 */
#include "ui/parameter_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "desktop/desktop_session.h"
#include "model/calculate.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex::ui {
namespace {

constexpr int ListColumns = 3;
// Units are kept on the item and not in its text, so the filter can search them.
constexpr int UnitsRole = Qt::UserRole;

bool Contains(const QString& field, const QString& wanted) { return field.contains(wanted, Qt::CaseInsensitive); }
constexpr QSize ListSize(720, 420);

QListWidget* ParameterList(QWidget* parent, const char* name) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    // Items run down a column and wrap into the next one at its right.
    list->setFlow(QListView::TopToBottom);
    list->setWrapping(true);
    list->setUniformItemSizes(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedSize(ListSize);
    // Divides the width inside the frame among the columns: with a 1 pixel frame, (720 - 2) / 3
    // gives cells 239 pixels wide.
    list->setGridSize(QSize((ListSize.width() - 2 * list->frameWidth()) / ListColumns, list->fontMetrics().height() + 3));
    return list;
}

}  // namespace

TFmParamList::TFmParamList(DesktopSession& session, UserDialogs& dialogs, QWidget* parent) : QDialog(parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmParamList"));
    setWindowTitle(QStringLiteral("Model Parameters"));
    // Asks for a title bar without a close button; Cancel and Escape still leave the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Search by name, symbol or units"));
    edSearch->setClearButtonEnabled(true);
    lbParamSymbols = ParameterList(this, "lbParamSymbols");
    lbParamNames = ParameterList(this, "lbParamNames");
    // ParamVars counts from 1 and rows from 0. Items are appended in this order and must stay
    // unsorted, or rows would no longer match parameter indices.
    for (int i = 1; i <= session_.sim.model.ModelDef.NumParams; ++i) {
        const Tparamvariable& p = session_.sim.model.ParamVars[i];
        // Symbol k, name Rate and units 1/d give "k: Rate (1/d)"; without units the brackets are
        // left out.
        const QString tip = QString::fromStdString(p.Symbol + ": " + p.Name + (p.Units.empty() ? "" : " (" + p.Units + ")"));
        for (auto [list, text] : {std::pair{lbParamSymbols, p.Symbol}, std::pair{lbParamNames, p.Name}}) {
            // Giving the list as parent appends the item and makes the list its owner.
            auto* item = new QListWidgetItem(QString::fromStdString(text), list);
            item->setToolTip(tip);
            item->setData(UnitsRole, QString::fromStdString(p.Units));
        }
    }
    auto* lists = new QGridLayout;
    // Both lists share one grid cell, so switching between them moves nothing else.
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
    layout->addWidget(edSearch);
    layout->addLayout(lists);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    rbParameterSymbol->setChecked(true);
    // Called directly because the radio button's toggled signal is connected only further down.
    ShowSymbols(true);
    if (session_.sim.model.ModelDef.NumParams > 0) SelectParameter(1);

    // Copies the current row to the other list. Blocking that list's signals keeps the change from
    // being sent back.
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
    connect(edSearch, &QLineEdit::textChanged, this, &TFmParamList::Filter);
}

// Clearing a box that held text runs Filter through textChanged, which unhides the rows. A
// selection made before the opening survives this, as its row is then visible.
void TFmParamList::showEvent(QShowEvent* event) {
    // Every opening shows the whole list, with the slot's parameter selected.
    edSearch->clear();
    edSearch->setFocus();
    QDialog::showEvent(event);
}

// Tests each parameter once, on symbol, name and units, and hides or shows its row in both lists
// together. Blank text matches all of them.
void TFmParamList::Filter(const QString& text) {
    const QString wanted = text.trimmed();
    int firstShown = -1;
    for (int row = 0; row < lbParamSymbols->count(); ++row) {
        QListWidgetItem* symbol = lbParamSymbols->item(row);
        QListWidgetItem* name = lbParamNames->item(row);
        const bool match = wanted.isEmpty() || Contains(symbol->text(), wanted) || Contains(name->text(), wanted) ||
                           Contains(symbol->data(UnitsRole).toString(), wanted);
        symbol->setHidden(!match);
        name->setHidden(!match);
        if (match && firstShown < 0) firstShown = row;
    }
    const int current = lbParamSymbols->currentRow();
    // A selection that is still visible is kept. Otherwise the first match takes over: with row 2
    // selected and only rows 4 and 7 matching, firstShown is 4 and parameter 5 is selected.
    if (current < 0 || lbParamSymbols->item(current)->isHidden()) {
        if (firstShown >= 0) {
            SelectParameter(firstShown + 1);
        } else {
            // With no match both lists lose their current row, so SelectedParameter returns 0 and
            // no hidden parameter stays selected.
            const QSignalBlocker blockSymbols(lbParamSymbols);
            const QSignalBlocker blockNames(lbParamNames);
            lbParamSymbols->setCurrentRow(-1);
            lbParamNames->setCurrentRow(-1);
        }
    }
    btnSelect->setEnabled(firstShown >= 0);
}

void TFmParamList::ShowSymbols(bool symbols) {
    lbParamSymbols->setVisible(symbols);
    lbParamNames->setVisible(!symbols);
}

// Sets both lists itself with their signals blocked, so neither triggers the copying between them.
// An index of 0 becomes row -1, which clears the selection.
void TFmParamList::SelectParameter(int paramIndex) {
    const QSignalBlocker blockSymbols(lbParamSymbols);
    const QSignalBlocker blockNames(lbParamNames);
    lbParamSymbols->setCurrentRow(paramIndex - 1);
    lbParamNames->setCurrentRow(paramIndex - 1);
}

// Reading the symbol list is enough even while the names are shown, because both keep the same
// current row.
int TFmParamList::SelectedParameter() const {
    const int row = lbParamSymbols->currentRow();
    return row < 0 ? 0 : row + 1;
}

// Needs a visible current item and a chooser. When the chooser returns false the picker stays open
// for another choice.
void TFmParamList::SelectAction() {
    const QListWidgetItem* item = lbParamSymbols->currentItem();
    if (item != nullptr && !item->isHidden() && chooser_ && chooser_(SelectedParameter())) accept();
}

}  // namespace fex::ui

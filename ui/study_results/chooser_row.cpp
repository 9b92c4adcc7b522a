/*
 * Builds the row with a labelled symbol box that sits above a result page's content, and lays out
 * the page around it.
 */
#include "ui/study_results/chooser_row.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/study_results/symbol_caption.h"

namespace fex::ui {

QComboBox* NewSymbolChooser(QWidget* page, const QString& objectName, const std::vector<std::string>& symbols) {
    auto* chooser = new QComboBox(page);
    chooser->setObjectName(objectName);
    for (const std::string& symbol : symbols) {
        const QString text = QString::fromStdString(symbol);
        // The symbol is stored as item data as well as text, so pages can look an entry up with
        // findData and read it back with currentData.
        chooser->addItem(text, text);
        chooser->setItemData(chooser->count() - 1, SymbolCaption(symbol), Qt::ToolTipRole);
    }
    return chooser;
}

QVBoxLayout* LayOutBelowChooser(QWidget* page, const QString& labelText, QComboBox* chooser, QWidget* content) {
    auto* label = new QLabel(labelText, page);
    // The buddy makes the label's mnemonic move the focus to the box.
    label->setBuddy(chooser);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(chooser);
    top->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(content, 1);
    return layout;
}

}  // namespace fex::ui

#pragma once

#include <QDialog>
#include <functional>

#include "ui/user_dialogs.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

// Chooses the parameter a calibration slot shows, by symbol or by name; a search box keeps
// the parameters whose name, symbol or units hold what is typed.
class TFmParamList : public QDialog {
    Q_OBJECT

public:
    TFmParamList(DesktopSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);

    // Select hands the parameter (1-based) to `take`, its caller, and the picker closes
    // when it returns true; without one Select does nothing.
    void SetChooser(std::function<bool(int)> take) { chooser_ = std::move(take); }

    // Selects parameter `paramIndex` (1-based, ParamVars order) in both lists.
    void SelectParameter(int paramIndex);
    // The parameter selected in the lists (1-based), 0 for none.
    int SelectedParameter() const;
    // "Select": hands the selected parameter to the chooser; closes the picker when taken.
    void SelectAction();

    QListWidget* SymbolList() const { return lbParamSymbols; }
    QListWidget* NameList() const { return lbParamNames; }
    QLineEdit* SearchBox() const { return edSearch; }
    // Shows only the parameters whose name, symbol or units contain `text` (any case); the
    // selection moves to the first one shown when its parameter is hidden.
    void Filter(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowSymbols(bool symbols);

    DesktopSession& session_;
    UserDialogs& dialogs_;
    std::function<bool(int)> chooser_;
    QLineEdit* edSearch;
    QListWidget* lbParamSymbols;
    QListWidget* lbParamNames;
    QRadioButton* rbParameterSymbol;
    QRadioButton* rbParameterName;
    QPushButton* btnSelect;
    QPushButton* btnCancel;
};

}  // namespace fex::ui

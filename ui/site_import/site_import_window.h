#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sitedata/site_conversion.h"
#include "sitedata/site_data.h"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace fex::ui {

class UserDialogs;

// Files ▸ Import Site Data...: the kind of source and its files, converted by the site
// data library as `fexdata drivers` converts them; the site, the span, the gaps and a
// chart of the daily drivers shown before the driver file (and, when the source has tower
// fluxes, the observation file) is saved. Saving the driver file hands it to the main
// window through DriverFileSaved.
class TFmImportSite : public QDialog {
    Q_OBJECT

public:
    explicit TFmImportSite(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFmImportSite() override;

    void Open();

    // The commands, public for the tests.
    void ChooseFilesClick();
    bool ConvertClick();
    void SaveDriversClick();
    void SaveObservationsClick();

    // The files chosen, the last conversion's drivers and observations (nullopt before one
    // succeeded or after a change of the choices).
    const std::vector<std::string>& Files() const { return files_; }
    const std::optional<site::SiteDrivers>& Drivers() const { return drivers_; }
    const std::optional<site::SiteObservations>& Observations() const { return observations_; }
    // The series of the chart: the chosen driver over the model's days.
    QCustomPlot* Chart() const { return chart_; }

signals:
    void DriverFileSaved(const QString& fileName);

private:
    site::SourceKind Kind() const;
    site::DriverOptions OptionsFromBoxes() const;
    void Forget();
    void ShowConversion();
    void DrawChart();
    void UpdateButtons();
    void TellSaved(const QString& line);

    UserDialogs& dialogs_;
    std::vector<std::string> files_;
    std::optional<site::SiteDrivers> drivers_;
    std::optional<site::SiteObservations> observations_;
    std::string savedDriverFile_;

    QComboBox* CbxKind;
    QLineEdit* EdtFiles;
    QPushButton* BtnChooseFiles;
    QCheckBox* ChkSoilFromAir;
    QLineEdit* EdtCo2;
    QLineEdit* EdtNh4;
    QLineEdit* EdtNo3;
    QPushButton* BtnConvert;
    QPlainTextEdit* TxtSummary;
    QComboBox* CbxDriver;
    QCustomPlot* chart_;
    QPushButton* BtnSaveDrivers;
    QPushButton* BtnSaveObservations;
    QPushButton* BtnClose;
};

}  // namespace fex::ui

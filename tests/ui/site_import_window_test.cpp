#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <qcustomplot.h>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/main_window/main_window.h"
#include "ui/site_import/site_import_window.h"

namespace fex::ui {
namespace {

// Two years of a Daymet single-pixel file: 2019, then the leap year 2020, whose 365 Daymet
// days run to December 30 with February 29 among them. Tmax rises by 0.01 a day of the year.
std::string DaymetTwoYears() {
    std::string text =
        "Latitude: 42.5378  Longitude: -72.1715\n"
        "X & Y on Lambert Conformal Conic: 1929745.03 491695.38\n"
        "Elevation: 342 meters\n"
        "All years; all variables; Daymet Software Version 4.0; Daymet Data Version 4.0.\n"
        "How to cite: synthetic test data\n"
        "\n"
        "year,yday,dayl (s),prcp (mm/day),srad (W/m^2),swe (kg/m^2),tmax (deg c),tmin (deg c),vp (Pa)\n";
    for (int year = 2019; year <= 2020; ++year) {
        for (int yday = 1; yday <= 365; ++yday) {
            char line[160];
            std::snprintf(line, sizeof line, "%d,%d,36000.00,1.50,200.00,0.00,%.2f,%.2f,800.00\n", year, yday,
                          10 + 0.01 * yday, -2.0);
            text += line;
        }
    }
    return text;
}

class ImportSiteTest : public test::AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        daymet = folder.Path(QStringLiteral("site.csv"));
        fex::testing::WriteText(daymet.toStdString(), DaymetTwoYears());
    }
    TFmImportSite& Window() { return Main().ImportSite(); }
    QString Summary() { return test::Child<QPlainTextEdit>(Window(), "TxtSummary")->toPlainText(); }

    QString daymet;
};

// A new user's way: the kind, the file, the missing soil temperature refused with its name,
// the options that supply it and the CO2, the site, span and chart, then the driver file saved and
// taken by the main window.
TEST_F(ImportSiteTest, DaymetDriversAreShownSavedAndTakenByTheMainWindow) {
    test::Child<QComboBox>(Window(), "CbxKind")->setCurrentIndex(0);
    dialogs.AnswerOpenFile(daymet);
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QString());
    Window().ChooseFilesClick();
    ASSERT_EQ(1u, dialogs.Messages().size());
    EXPECT_TRUE(dialogs.Messages()[0].text.contains(QStringLiteral("soil"), Qt::CaseInsensitive))
        << dialogs.Messages()[0].text.toStdString();
    EXPECT_FALSE(Window().Drivers().has_value());
    EXPECT_FALSE(test::Child<QPushButton>(Window(), "BtnSaveDrivers")->isEnabled());
    EXPECT_TRUE(Summary().contains(QStringLiteral("Soil temperature from air temperature"))) << Summary().toStdString();

    test::Child<QCheckBox>(Window(), "ChkSoilFromAir")->setChecked(true);
    // Daymet has no CO2 either.
    test::TypeInto(test::Child<QLineEdit>(Window(), "EdtCo2"), QStringLiteral("410"));
    ASSERT_TRUE(Window().ConvertClick());
    const QString summary = Summary();
    EXPECT_TRUE(summary.contains(QStringLiteral("latitude 42.5378 N, longitude -72.1715 E, elevation 342 m")))
        << summary.toStdString();
    // 365 days of 2019 and of 2020: February 29 dropped, December 31 (which Daymet leaves
    // out) taken from December 30.
    EXPECT_TRUE(summary.contains(QStringLiteral("Span: 2019-01-01 to 2020-12-31, 730 model days"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("Leap days dropped: 1"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("No tower fluxes"))) << summary.toStdString();

    const QCPGraph* graph = Window().Chart()->graph(0);
    ASSERT_NE(nullptr, graph);
    ASSERT_EQ(730, graph->dataCount());
    EXPECT_DOUBLE_EQ(10.01, graph->data()->at(0)->value);
    EXPECT_DOUBLE_EQ(13.65, graph->data()->at(364)->value);  // December 31, 2019
    EXPECT_DOUBLE_EQ(10.61, graph->data()->at(424)->value);  // March 1, 2020: Daymet's day 61
    EXPECT_DOUBLE_EQ(13.65, graph->data()->at(729)->value);  // December 31, 2020, from the 30th
    EXPECT_FALSE(test::Child<QPushButton>(Window(), "BtnSaveObservations")->isEnabled());

    const QString drivers = folder.Path(QStringLiteral("site.drr"));
    dialogs.AnswerSaveFile(drivers);
    test::Child<QPushButton>(Window(), "BtnSaveDrivers")->click();
    EXPECT_TRUE(std::filesystem::exists(drivers.toStdString()));
    EXPECT_TRUE(std::filesystem::exists(drivers.toStdString() + ".json"));
    EXPECT_EQ(drivers.toStdString(), session.DriverFileName());
    EXPECT_EQ(drivers, test::Child<QLineEdit>(Main(), "DriverBox")->text());
    EXPECT_TRUE(Summary().contains(QStringLiteral("Saved the driver file ") + drivers)) << Summary().toStdString();
}

// The kind chosen decides the reader: a Daymet file taken for a tower file is refused with
// its name, and nothing can be saved.
TEST_F(ImportSiteTest, AFileOfAnotherKindIsRefusedNamingIt) {
    test::Child<QComboBox>(Window(), "CbxKind")->setCurrentIndex(1);
    dialogs.AnswerOpenFile(daymet);
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QString());
    Window().ChooseFilesClick();
    ASSERT_EQ(1u, dialogs.Messages().size());
    EXPECT_TRUE(dialogs.Messages()[0].text.contains(daymet)) << dialogs.Messages()[0].text.toStdString();
    EXPECT_FALSE(test::Child<QPushButton>(Window(), "BtnSaveDrivers")->isEnabled());
    EXPECT_TRUE(Summary().startsWith(QStringLiteral("Not converted"))) << Summary().toStdString();
}

}  // namespace
}  // namespace fex::ui

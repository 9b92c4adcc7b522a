/*
 * Feeds small CSV texts to the observation reader and checks the series it builds or the error it
 * raises. Each text is written to a file in the fixture's folder and read back against the columns
 * of the model's output file, which decide the symbols a header may name. Good files are checked
 * by times, values and standard deviations, bad ones by parts of the message. Daily totals are
 * checked as series of their own beside the plain values.
 */
#include "fileio/observation_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fileio/output_columns.h"
#include "tests/support/simulation_test.h"

namespace fex {
namespace {

class ObservationFileTest : public testing::SimulationTest {
protected:
    // The base set-up has to come first, since the columns are taken from the model as it stands
    // at this point. `Read` then matches every header against this one list.
    void SetUp() override {
        SimulationTest::SetUp();
        columns = OutputColumnsOf(model.ModelDef, model.DriverVars, model.StateVars, model.ProcessVars);
    }

    ObservationSet Read(const std::string& text) {
        const std::string name = folder.File("observed.csv");
        testing::WriteText(name, text);
        return ReadObservationFile(name, columns);
    }

    // The message of the error the text raises; fails the test when it raises none.
    std::string ErrorOf(const std::string& text) {
        try {
            Read(text);
        } catch (const EInvalidObservationFile& e) {
            // The text is copied into the returned string here, before the exception object is
            // destroyed.
            return e.what();
        }
        ADD_FAILURE() << "no error for:\n" << text;
        // A missing error is recorded without stopping the test, so the caller gets an empty
        // message and goes on to its other cases.
        return {};
    }

    std::vector<OutputColumn> columns;
};

TEST_F(ObservationFileTest, OutputColumnsFollowTheOutputFileOrder) {
    // The first NumStates process entries stand for the states, so drivers plus processes already
    // counts every column. That puts the first state at index NumDrivers and the first true
    // process NumStates further on.
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(model.ModelDef.NumDrivers + model.ModelDef.NumProcesses));
    EXPECT_EQ(columns.front().symbol, "Ca");
    EXPECT_EQ(columns[static_cast<std::size_t>(model.ModelDef.NumDrivers)].symbol, "Cf");
    EXPECT_EQ(columns[static_cast<std::size_t>(model.ModelDef.NumDrivers + model.ModelDef.NumStates)].symbol, "Ta");
    EXPECT_EQ(columns.back().symbol, "Qn");
}

// A file as a spreadsheet might save it: byte order mark, CR LF, quoted names, every form
// of a missing value, a standard deviation column before its values, a trailing comma and
// a blank line. Driver, state and process symbols all name columns.
TEST_F(ObservationFileTest, ReadsValuesAndStandardDeviationsLeavingOutMissingValues) {
    // A row adds to a series only where that series has a value. On day 28 Wr is "na", so the row
    // is left out of Wr although its deviation is 6, while NepT still takes 100 from it. The
    // unnamed last column is accepted because its fields are empty, and the row of commas alone
    // counts as blank although it has no time.
    const ObservationSet set = Read(
        "\xEF\xBB\xBF\"time\", \"Wr_sd\",\"Wr\",NepT,Ppt,LAI,\r\n"
        "7, 5, 180.5, -12.25, 3, 1.5,\r\n"
        "14, NA, 170, NA, , 2,\r\n"
        "\r\n"
        "21.5, -9999, 160, 4e1, 0, -9999,\r\n"
        "28, 6, na, 1.0E+2, 2, -9999.0,\r\n"
        ",,,,,,\r\n");
    // Wr, NepT, Ppt and LAI: the deviation column adds to Wr's series and makes none of its own.
    ASSERT_EQ(set.series.size(), 4u);

    const ObservedSeries* wr = set.Find("Wr");
    ASSERT_NE(wr, nullptr);
    EXPECT_EQ(wr->times, (std::vector<double>{7, 14, 21.5}));
    EXPECT_EQ(wr->values, (std::vector<double>{180.5, 170, 160}));
    ASSERT_TRUE(wr->HasSd());
    ASSERT_EQ(wr->sd.size(), 3u);
    EXPECT_EQ(wr->sd[0], 5.0);
    // A value without a deviation keeps its place with NaN, so `sd` stays parallel to `times` and
    // `values`.
    EXPECT_TRUE(std::isnan(wr->sd[1]));
    EXPECT_TRUE(std::isnan(wr->sd[2]));

    const ObservedSeries* nep = set.Find("NepT");
    ASSERT_NE(nep, nullptr);
    EXPECT_EQ(nep->times, (std::vector<double>{7, 21.5, 28}));
    EXPECT_EQ(nep->values, (std::vector<double>{-12.25, 40, 100}));
    EXPECT_FALSE(nep->HasSd());

    // Zero is an observation; only the blank field of day 14 is left out.
    EXPECT_EQ(set.Find("Ppt")->values, (std::vector<double>{3, 0, 2}));
    EXPECT_EQ(set.Find("LAI")->times, (std::vector<double>{7, 14}));
    EXPECT_EQ(set.series[0].symbol, "Wr");
    EXPECT_EQ(set.Find("Cf"), nullptr);
}

TEST_F(ObservationFileTest, LineEndsOfEveryKindReadAlike) {
    // CR LF has to count as one line end, and the end after the last row must not start another
    // row.
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        const ObservationSet set = Read("Time,Cf" + end + "1,2" + end + "2,3" + end);
        ASSERT_EQ(set.series.size(), 1u) << "line end " << static_cast<int>(end.back());
        EXPECT_EQ(set.series[0].times, (std::vector<double>{1, 2}));
        EXPECT_EQ(set.series[0].values, (std::vector<double>{2, 3}));
    }
}

TEST_F(ObservationFileTest, BadFilesAreRefusedNamingLineAndColumn) {
    struct Case {
        const char* text;
        std::vector<std::string> expected;  // parts of the message
    };
    const Case cases[] = {
        {"time,NEPT\n1,2\n", {"line 1, column 2 (NEPT)", "'NEPT' is not a symbol", "did you mean 'NepT'"}},
        {"time,Cf,Height\n1,2,3\n", {"line 1, column 3 (Height)", "'Height' is not a symbol"}},
        {"time,Cf\n1,2\n2,x2\n", {"line 3, column 2 (Cf)", "'x2' is not a number"}},
        {"time,Cf\n1,2\n2,inf\n", {"line 3, column 2 (Cf)", "'inf' is not a number"}},
        {"time,Cf\n1,2\n2,1,5\n", {"line 3:", "the line has 3 fields, the header 2 fields"}},
        {"time,Cf\n1,2\n2\n", {"line 3:", "the line has 1 field, the header 2"}},
        {"time,Cf,Wr,Cf\n1,2,3,4\n", {"line 1, column 4 (Cf)", "repeats column 2"}},
        {"time,Cf,Time\n1,2,3\n", {"line 1, column 3 (Time)", "second time column"}},
        {"time,Cf,Cf_sd,Cf_SD\n1,2,3,4\n", {"line 1, column 4 (Cf_SD)", "repeats column 3"}},
        {"time,Cf,Wr_sd\n1,2,3\n", {"line 1, column 3 (Wr_sd)", "no column 'Wr'"}},
        {"time,Cf,Cf_sd\n1,2,0\n", {"line 2, column 3 (Cf_sd)", "greater than zero"}},
        {"time,Cf,Cf_sd\n1,2,-1.5\n", {"line 2, column 3 (Cf_sd)", "greater than zero"}},
        {"time,Cf\n1,2\n3,4\n3,5\n", {"line 4, column 1 (time)", "does not follow the time of line 3"}},
        {"time,Cf\n1,2\n\n0.5,5\n", {"line 4, column 1 (time)", "does not follow the time of line 2"}},
        {"Cf,time\n1,2\n2,NA\n", {"line 3, column 2 (time)", "the time is missing"}},
        {"day,Cf\n1,2\n", {"line 1, column 1 (day)", "'day' is not a symbol"}},
        {"Cf,Wr\n1,2\n", {"line 1: no column 'time'"}},
        {"time;Cf\n1;2\n", {"line 1, column 1:", "separated by commas"}},
        {"time,\"Cf\n1,2\n", {"line 1, column 2:", "quoted field"}},
        {"time,\"Cf\"x\n1,2\n", {"line 1, column 2:", "quoted field"}},
        {"time,Cf,\n1,2,3\n", {"line 2, column 3:", "column without a name"}},
        {"time\n1\n", {"line 1: no column of observations"}},
        {"time,Cf\n", {"no rows of observations"}},
        {"\n  \n", {"the file is empty"}},
    };
    for (const Case& c : cases) {
        const std::string message = ErrorOf(c.text);
        // The message opens with the file's path, so a user with several files can tell which one
        // is meant.
        EXPECT_TRUE(message.starts_with(folder.File("observed.csv"))) << message;
        for (const std::string& part : c.expected) {
            EXPECT_NE(message.find(part), std::string::npos) << "'" << part << "' not in: " << message;
        }
    }
}

TEST_F(ObservationFileTest, AMissingFileIsAnInputOutputError) {
    // A file that cannot be opened raises a different type from one with bad content, so callers
    // can tell the two apart.
    EXPECT_THROW(ReadObservationFile(folder.File("absent.csv"), columns), EInOutError);
}

}  // namespace
}  // namespace fex

namespace fex {
namespace {

TEST_F(ObservationFileTest, DailyTotalsStandBesideValuesOfTheSameSymbol) {
    // The suffix makes a second series under the same symbol, and "NepT_daily_sd" belongs to that
    // one, leaving plain NepT without deviations. On day 2 NepT is missing but its daily total is
    // kept, with NaN for the empty deviation.
    const ObservationSet set = Read("time,NepT,NepT_daily,NepT_daily_sd,PsT_daily\n1,5,-1.5,0.25,3\n2,NA,0.5,,4\n");
    ASSERT_EQ(set.series.size(), 3u);
    const ObservedSeries* value = set.Find("NepT");
    const ObservedSeries* daily = set.Find("NepT", ObservedMeasure::DailyChange);
    ASSERT_NE(value, nullptr);
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(value->values, std::vector<double>{5});
    EXPECT_FALSE(value->HasSd());
    EXPECT_EQ(daily->ColumnName(), "NepT_daily");
    EXPECT_EQ(daily->values, (std::vector<double>{-1.5, 0.5}));
    ASSERT_EQ(daily->sd.size(), 2u);
    EXPECT_EQ(daily->sd[0], 0.25);
    EXPECT_TRUE(std::isnan(daily->sd[1]));
    // A lookup without a measure does not fall back to the daily series.
    EXPECT_EQ(set.Find("PsT"), nullptr);  // only its daily totals
    EXPECT_NE(set.Find("PsT", ObservedMeasure::DailyChange), nullptr);
    EXPECT_NE(ErrorOf("time,Zz_daily\n1,2\n").find("'Zz_daily' is not a symbol"), std::string::npos);
    // The plain NepT column does not satisfy a deviation column for daily totals, as the two are
    // different quantities.
    EXPECT_NE(ErrorOf("time,NepT,NepT_daily_sd\n1,2,3\n").find("no column 'NepT_daily' for these standard deviations"),
              std::string::npos);
}

}  // namespace
}  // namespace fex

/*
 * Checks how a table of driver values over time is read, looked up and written. Opening a file
 * sets up the reader, rewinding puts it back before the first row, and each lookup moves it
 * forward and stores the values in force in the model's driver array. A positive time starts a
 * step, a negative one ends a ramp, and a row of zeros ends the data. The first fixture cuts the
 * model to one driver to test these rules; the second keeps the built-in twenty to test the
 * written layout.
 */
#include "fileio/driver_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "fileio/number_format.h"

namespace fex {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Keeps the messages that a missing driver file produces, so a test can compare them.
class RecordingNotifier : public DriverFileNotifier {
public:
    void DriverFileMissing(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// A model with one driver, so that the lookup cases read as two-column tables.
class DriverLookup : public testing::SimulationTest {
protected:
    // The two row buffers start as copies of the model's drivers. The reader is given a pointer to
    // this fixture's notifier, which TearDown takes away again.
    void SetUp() override {
        model.ModelDef.NumDrivers = 1;
        model.ModelDef.TimeUnit = "days";
        model.DriverVars[1].Name = "Tair";
        sim.driver.PrevRow = model.DriverVars;
        sim.driver.NextRow = model.DriverVars;
        RewindDriverReader(sim.driver);
        sim.driver.Notifier = &notifier;
    }
    // The file is closed before the reader is reset, and the pointer is cleared while the notifier
    // it refers to still exists.
    void TearDown() override {
        CloseDriverFile(sim.driver);
        RewindDriverReader(sim.driver);
        sim.driver.Notifier = nullptr;
    }

    std::string Table(const std::string& rows) {
        const std::string name = dir.File("drivers.drr");
        WriteText(name, "Time Tair\r\ndays degC\r\n" + rows);
        return name;
    }

    // Looks the times up in one forward pass, so they must be given in rising order. The file is
    // left open, and callers that build another table close it first.
    std::vector<double> Lookups(const std::string& fileName, const std::vector<double>& times) {
        OpenDriverFile(sim.driver, model.ModelDef, fileName, 1, model.DriverVars, false);
        RewindDriverReader(sim.driver);
        std::vector<double> values;
        for (double t : times) {
            GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, t);
            values.push_back(model.DriverVars[1].Value);
        }
        return values;
    }

    TempFolder dir;
    RecordingNotifier notifier;
};

struct LookupCase {
    const char* what;
    const char* rows;
    std::vector<double> times;
    std::vector<double> expected;
};

TEST_F(DriverLookup, ValuesInForceAtEachTime) {
    // A lookup at infinity must also come to an end and give the last row.
    const double inf = std::numeric_limits<double>::infinity();
    // In "ramp then step", the row -10 3 means a straight line from 1 at time 0 to 3 at time 10,
    // so time 5 gives 2. The value then holds until the step at 20. A ramp with no row before it
    // has nothing to start from and gives its own value at once. Before the first row's time, that
    // row already applies. Numbers are read one after another, so a row may spread over several
    // lines.
    const std::vector<LookupCase> cases = {
        {"steps", "0 1\r\n10 2\r\n20 3\r\n", {0, 5, 9.99, 10, 15, 100}, {1, 1, 1, 2, 2, 3}},
        {"ramp then step", "0 1\r\n-10 3\r\n20 5\r\n", {0, 5, 10, 15, 19.99, 20, 25}, {1, 2, 3, 3, 3, 5, 5}},
        {"first row at time 5", "5 7\r\n10 8\r\n", {0, 5, 10}, {7, 7, 8}},
        {"beyond the last row", "0 1\r\n10 2\r\n", {1e6, 1e300, inf}, {2, 2, 2}},
        {"all-zero row ends the data", "0 1\r\n10 2\r\n0 0\r\n20 3\r\n", {0, 15, 25}, {1, 2, 2}},
        {"time 0 with a value is a row", "0 6\r\n10 2\r\n", {0, 5, 10}, {6, 6, 2}},
        {"same time twice: the second", "0 1\r\n10 2\r\n10 3\r\n20 4\r\n", {5, 10, 15}, {1, 3, 3}},
        {"rows passed in one lookup", "0 1\r\n1 2\r\n2 3\r\n3 4\r\n", {0, 2.5}, {1, 3}},
        {"ramp as first row", "-10 3\r\n20 5\r\n", {0, 10}, {3, 3}},
        {"LF, tabs, loose columns", "0\t1\n   10      2   \n", {0, 10}, {1, 2}},
        {"no final line end", "0 1\r\n10 2", {0, 10}, {1, 2}},
        {"blank lines at the end", "0 1\r\n10 2\r\n\r\n   \r\n\r\n", {0, 50}, {1, 2}},
        {"hand-written numbers", "+0 .5\r\n1E+001 5.\r\n2e1 -1e-3\r\n", {0, 10, 20}, {0.5, 5, -0.001}},
        {"number split over lines", "0\r\n1\r\n10 2\r\n", {0, 10}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseDriverFile(sim.driver);
        EXPECT_EQ(Lookups(Table(c.rows), c.times), c.expected);
    }
    CloseDriverFile(sim.driver);
    // 300 zeros after the point and then 25 make 0.25e-300 = 2.5e-301, still an ordinary double
    // that must be read without loss.
    const std::string longNumber = "0." + std::string(300, '0') + "25";
    EXPECT_EQ(Lookups(Table("0 " + longNumber + "\r\n"), {0}), std::vector<double>{2.5e-301});
}

TEST_F(DriverLookup, RewindStartsAgainAtTheFirstRow) {
    const std::string name = Table("0 1\r\n10 2\r\n20 3\r\n");
    EXPECT_EQ(Lookups(name, {15}), std::vector<double>{2});
    // The reader stands at the row for time 10 and does not go back by itself; without the rewind,
    // time 5 could not give 1.
    RewindDriverReader(sim.driver);
    GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 5);
    EXPECT_EQ(model.DriverVars[1].Value, 1);
    // A pass reopens the file by name, so a file saved in between is read afresh.
    WriteText(name, "Time Tair\r\ndays degC\r\n0 9\r\n");
    RewindDriverReader(sim.driver);
    GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 5);
    EXPECT_EQ(model.DriverVars[1].Value, 9);
}

TEST_F(DriverLookup, LookupWithoutNewRowLeavesDriversAlone) {
    const std::string name = Table("0 1\r\n10 2\r\n");
    Lookups(name, {0});
    // No row begins between 0 and 10, so the lookup at 5 must leave this 42 in place. The lookup
    // at 10 passes a row and overwrites it. On a ramp this would not hold, since the value changes
    // with time.
    model.DriverVars[1].Value = 42;
    GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 5);
    EXPECT_EQ(model.DriverVars[1].Value, 42);
    GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 10);
    EXPECT_EQ(model.DriverVars[1].Value, 2);
    EXPECT_EQ(sim.driver.PrevTime, 10);
    // With no further row, the next time is infinite, so later lookups find nothing to pass.
    EXPECT_EQ(sim.driver.NextTime, std::numeric_limits<double>::infinity());
}

TEST_F(DriverLookup, CopiesValuesOnly) {
    // Blank names in the buffers would reach the model if whole rows were copied. Time 5 is
    // halfway up the ramp from 1 to 3, hence 2.
    sim.driver.PrevRow[1].Name = sim.driver.NextRow[1].Name = "";
    Lookups(Table("0 1\r\n-10 3\r\n"), {0, 5});
    EXPECT_EQ(model.DriverVars[1].Name, "Tair");
    EXPECT_EQ(model.DriverVars[1].Value, 2);
}

TEST_F(DriverLookup, HeadersOnlyOrLeadingZeroRowKeepsTheBuffers) {
    for (const char* rows : {"", "0 0\r\n5 5\r\n"}) {
        SCOPED_TRACE(rows);
        CloseDriverFile(sim.driver);
        // With no row to read, this value is what the lookups return. In the second table the
        // leading 0 0 ends the data, so 5 5 is not reached.
        sim.driver.NextRow[1].Value = 9;
        EXPECT_EQ(Lookups(Table(rows), {0, 100}), (std::vector<double>{9, 9}));
    }
}

TEST_F(DriverLookup, MissingFileIsToldAndTheLookupFails) {
    const std::string name = dir.File("absent.drr");
    // Opening a missing file for reading raises nothing: it only tells the notifier. The error
    // comes with the first lookup.
    OpenDriverFile(sim.driver, model.ModelDef, name, 1, model.DriverVars, false);
    ASSERT_EQ(notifier.messages, std::vector<std::string>{"Cannot read driver file. File does not exist."});
    RewindDriverReader(sim.driver);
    try {
        GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 0);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
}

TEST_F(DriverLookup, TextThatIsNoNumberFailsTheRead) {
    const std::string overLong(100000, '1');
    // Hexadecimal, inf and nan are refused although the C library's strtod would take them. 1e400
    // and the 100000 digits are well formed but too large for a double.
    for (const std::string& bad : {std::string("abc"), std::string("1e400"), std::string("1,5"), std::string("0x10"),
                                   std::string("inf"), std::string("nan"), std::string("--1"), std::string("1e"), overLong}) {
        SCOPED_TRACE(bad.substr(0, 20));
        // The last round stopped in the middle of a row, so the reader is closed and reset before
        // the file is rewritten.
        CloseDriverFile(sim.driver);
        RewindDriverReader(sim.driver);
        const std::string name = Table("0 1\r\n10 " + bad + "\r\n");
        OpenDriverFile(sim.driver, model.ModelDef, name, 1, model.DriverVars, false);
        try {
            // Time 0 needs only row 1, but the reader also fetches the next row to know when it
            // starts, so the fault in row 2 shows at once.
            GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, 0);
            FAIL() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), "Invalid numeric input\nDriver file " + name + ", row 2 (line 4)");
        }
    }
}

TEST_F(DriverLookup, ReadDriverRowStopsAtTheZeroRowAndChangesNothingThen) {
    OpenDriverFile(sim.driver, model.ModelDef, Table("1 2\r\n0 0\r\n3 4\r\n"), 1, model.DriverVars, false);
    double time = -1;
    TDriverArray row;
    ASSERT_TRUE(ReadDriverRow(sim.driver, time, 1, row));
    EXPECT_EQ(time, 1);
    EXPECT_EQ(row[1].Value, 2);
    EXPECT_FALSE(ReadDriverRow(sim.driver, time, 1, row));
    // Asking again after the end gives the same answer and does not go on to the row 3 4.
    EXPECT_FALSE(ReadDriverRow(sim.driver, time, 1, row));
    EXPECT_EQ(time, 1);
    EXPECT_EQ(row[1].Value, 2);
}

TEST_F(DriverLookup, ShortLastRowReadsMissingNumbersAsZero) {
    model.ModelDef.NumDrivers = 3;
    OpenDriverFile(sim.driver, model.ModelDef, Table("1 2 3"), 3, model.DriverVars, false);
    double time = 0;
    TDriverArray row;
    // A value other than 0, to show that the missing number is stored as 0 and not just left
    // alone.
    row[3].Value = 7;
    ASSERT_TRUE(ReadDriverRow(sim.driver, time, 3, row));
    EXPECT_EQ(row[2].Value, 3);
    EXPECT_EQ(row[3].Value, 0);
}

// Keeps the model's own drivers and closes the reader after each test.
class BuiltInDriverFile : public testing::SimulationTest {
protected:
    void TearDown() override {
        CloseDriverFile(sim.driver);
        RewindDriverReader(sim.driver);
    }
};

TEST_F(BuiltInDriverFile, WrittenLayoutAndReadBack) {
    const int n = model.ModelDef.NumDrivers;
    ASSERT_EQ(n, 20);
    // Driver 1 is negative to test the place of the sign; fractions such as 1/3 have no exact
    // decimal form and test the rounding.
    for (int i = 1; i <= n; ++i) model.DriverVars[i].Value = i == 1 ? -2.5e-3 : 1.0 / i;
    const std::string name = folder.File("new.drr");
    OpenDriverFile(sim.driver, model.ModelDef, name, n, model.DriverVars, true);
    EXPECT_TRUE(WriteDriverRow(sim.driver, 1, n, model.DriverVars));
    // Closed first so that the whole text is in the file when it is read back.
    CloseDriverFile(sim.driver);

    const std::string text = ReadText(name);
    const auto firstEnd = text.find("\r\n");
    const auto secondEnd = text.find("\r\n", firstEnd + 2);
    const auto thirdEnd = text.find("\r\n", secondEnd + 2);
    ASSERT_NE(thirdEnd, std::string::npos);
    // Three lines, headings, units and one row, and nothing after them. Each has 26 characters for
    // the time and for each driver, 26 * 21 = 546.
    EXPECT_EQ(thirdEnd + 2, text.size());
    for (auto [start, end] : {std::pair{std::size_t{0}, firstEnd}, {firstEnd + 2, secondEnd}, {secondEnd + 2, thirdEnd}})
        EXPECT_EQ(end - start, 26u * (n + 1));
    EXPECT_EQ(text.substr(0, 52), "Time                      " + TextLeft25(model.DriverVars[1].Name) + " ");
    EXPECT_EQ(text.substr(firstEnd + 2, 26), "days                      ");
    EXPECT_EQ(text.substr(secondEnd + 2, 52), "1.000000000000E+000       -2.500000000000E-003      ");

    OpenDriverFile(sim.driver, model.ModelDef, name, n, model.DriverVars, false);
    double time = 0;
    TDriverArray row;
    ASSERT_TRUE(ReadDriverRow(sim.driver, time, n, row));
    EXPECT_EQ(time, 1);
    // The file holds 13 significant digits, so 1/3 does not come back bit for bit. Both sides are
    // rounded to those digits before they are compared.
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(FormatScientific(row[i].Value, 13), FormatScientific(model.DriverVars[i].Value, 13));
    EXPECT_FALSE(ReadDriverRow(sim.driver, time, n, row));
}

// The driver editor saves what it shows in 26-character columns.
TEST_F(BuiltInDriverFile, EditorLayoutReadsLikeTheWrittenOne) {
    const int n = model.ModelDef.NumDrivers;
    std::string text;
    // Row times with a scale: driver i holds scale * i. The -10 makes the second row the end of a
    // ramp.
    for (const auto& [time, scale] : {std::pair{0.0, 1.0}, {-10.0, 3.0}, {20.0, 5.0}}) {
        text += TextLeft26(FormatGeneral(time));
        for (int i = 1; i <= n; ++i) text += TextLeft26(FormatGeneral(scale * i));
        text += "\r\n";
    }
    std::string header;
    header += TextLeft26("Time");
    for (int i = 1; i <= n; ++i) header += TextLeft26(model.DriverVars[i].Name);
    // Only the time column has a unit here; the reader must cope with a units line shorter than
    // the rows.
    header += "\r\n" + TextLeft26("days") + "\r\n";
    const std::string name = folder.File("edited.drr");
    WriteText(name, header + text);

    OpenDriverFile(sim.driver, model.ModelDef, name, n, model.DriverVars, false);
    // Time 5 is halfway between scales 1 and 3. From 10 to 19 the value stays at 3, and at 20 it
    // jumps to 5.
    for (const auto& [t, scale] : {std::pair{0.0, 1.0}, {5.0, 2.0}, {10.0, 3.0}, {19.0, 3.0}, {20.0, 5.0}}) {
        GetDriverValues(sim.driver, model.ModelDef.NumDrivers, model.DriverVars, t);
        for (int i = 1; i <= n; ++i) EXPECT_DOUBLE_EQ(model.DriverVars[i].Value, scale * i) << "t=" << t << " i=" << i;
    }
}

TEST_F(BuiltInDriverFile, WriteModeErrorsAreRaised) {
    // Unlike a missing file opened for reading, a file that cannot be created raises an error
    // straight away. The row written after it fails too, because no file is open.
    EXPECT_THROW(
        OpenDriverFile(sim.driver, model.ModelDef, folder.File("no/such/folder/x.drr"), 20, model.DriverVars, true),
        EInOutError);
    EXPECT_THROW(WriteDriverRow(sim.driver, 0, 20, model.DriverVars), EInOutError);
}

}  // namespace
}  // namespace fex

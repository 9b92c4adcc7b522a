/*
 * Checks the model's output file byte for byte, reads it back, and makes writing fail part-way.
 * Most tests use a small model whose header and rows are spelled out below; the last uses the
 * built-in model with random values. A file is opened for writing or reading, rows pass one at a
 * time between it and the model's arrays, and closing it ends the run. Closing matters for errors
 * too, since rows are collected in blocks and a full disk may show only then.
 */
#include "fileio/output_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "fileio/number_format.h"

namespace fex {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

// Each field is 25 characters, aligned right, plus one blank, and a longer name is cut to 25. Five
// fields and CR LF make 5 * 26 + 2 = 132 bytes. The columns are time, the driver, both states and
// process 3; process entries 1 and 2 stand for the states and are not written.
const std::string Header1 =
    "                     Time                      Tair                 C: foliar A name much longer than t "
    "                      Psn \r\n";
// The second state has no unit, and its field is still filled with blanks so that the columns stay
// aligned.
const std::string Header2 =
    "                     days                         C                   g C m-2                           "
    "              g C m-2 d-1 \r\n";
// Time is written in its shortest form, the other values with 13 significant digits, so Psn's
// 1.2345678901234e20 loses its last digit.
const std::string Row1 =
    "                        1       1.000000000000E+000      -2.500000000000E-003       0.000000000000E+000 "
    "      1.234567890123E+020 \r\n";

// Holds the small model and the path of one output file in a folder of its own.
class SmallOutputFile : public testing::SimulationTest {
protected:
    void SetUp() override {
        testing::DefineSmallOutputModel(model);
        name = dir.File("run.out");
    }
    // Closes a file that a failed assertion left open, before the folder's destructor runs. Most
    // tests have closed it by then, so a second close has to be harmless.
    void TearDown() override { CloseOutputFile(sim.outputFile); }

    // Writes a complete run of one row. The flag `true` opens for writing; whether an existing
    // file is replaced or continued depends on the model's AppendOutput option.
    void WriteRun(double time) {
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, true, model.ProcessVars, 3);
        EXPECT_TRUE(WriteOutputRow(sim.outputFile, model, 2, model.StateVars, 3, model.ProcessVars, time));
        CloseOutputFile(sim.outputFile);
    }

    TempFolder dir;
    std::string name;
};

TEST_F(SmallOutputFile, HeaderAndRowByteForByte) {
    WriteRun(1);
    EXPECT_EQ(ReadText(name), Header1 + Header2 + Row1);
}

TEST_F(SmallOutputFile, NewRunRewritesAppendAddsRowsWithoutHeader) {
    WriteRun(1);
    WriteRun(1);
    EXPECT_EQ(ReadText(name), Header1 + Header2 + Row1);
    // From here a run continues the file. The changed driver value and the time 2.5 make the new
    // row differ from the first, so a repeated old row would be noticed.
    model.RunOptions.AppendOutput = true;
    model.DriverVars[1].Value = -1;
    WriteRun(2.5);
    const std::string second =
        "                      2.5      -1.000000000000E+000      -2.500000000000E-003       0.000000000000E+000 "
        "      1.234567890123E+020 \r\n";
    EXPECT_EQ(ReadText(name), Header1 + Header2 + Row1 + second);
}

TEST_F(SmallOutputFile, AppendToMissingFileFails) {
    model.RunOptions.AppendOutput = true;
    try {
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, true, model.ProcessVars, 3);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "File not found");
    }
    // The failed open must not leave an empty file behind, because a later append would then find
    // a file without headers.
    EXPECT_FALSE(std::filesystem::exists(name));
    // With no file open, writing a row is an error and not a silent loss.
    EXPECT_THROW(WriteOutputRow(sim.outputFile, model, 2, model.StateVars, 3, model.ProcessVars, 0), EInOutError);
}

TEST_F(SmallOutputFile, ReadModeErrors) {
    EXPECT_THROW(
        OpenOutputFile(sim.outputFile, model, dir.File("absent.out"), 2, model.StateVars, false, model.ProcessVars, 3),
        EInOutError);
    // A folder can be neither read nor written as an output file, so both modes are tried on it.
    EXPECT_THROW(
        OpenOutputFile(sim.outputFile, model, dir.Path().string(), 2, model.StateVars, false, model.ProcessVars, 3),
        EInOutError);
    EXPECT_THROW(
        OpenOutputFile(sim.outputFile, model, dir.Path().string(), 2, model.StateVars, true, model.ProcessVars, 3),
        EInOutError);
}

// `rows` is the text after the two header lines, and `expected` is what reading it should yield.
struct ReadCase {
    const char* what;
    const char* rows;
    std::vector<std::vector<double>> expected;  // time, driver, two states, process
};

// Reading goes by blanks between numbers and not by the 26-character columns, so hand-edited files
// work. The line still bounds the row: after "1 2 3 4 5 6 7" the next row starts at 8, not at 6.
TEST_F(SmallOutputFile, ReadsRowsAsFreeNumbers) {
    const std::vector<ReadCase> cases = {
        {"headers only", "", {}},
        {"blank lines after the rows", "1 2 3 4 5\r\n\r\n  \r\n", {{1, 2, 3, 4, 5}}},
        {"no final line end", "1 2 3 4 5\r\n6 7 8 9 10", {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}}},
        {"extra numbers are skipped with the line", "1 2 3 4 5 6 7\n8 9 10 11 12\n", {{1, 2, 3, 4, 5}, {8, 9, 10, 11, 12}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(name, Header1 + Header2 + c.rows);
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, false, model.ProcessVars, 3);
        std::vector<std::vector<double>> rows;
        double time = -1;
        // False means that no further row follows, which also holds when only blank lines remain.
        while (ReadOutputRow(sim.outputFile, model.ModelDef, time, model.DriverVars, model.ProcessVars, 3,
                             model.StateVars, 2))
            rows.push_back({time, model.DriverVars[1].Value, model.StateVars[1].Value, model.StateVars[2].Value,
                            model.ProcessVars[3].Value});
        CloseOutputFile(sim.outputFile);
        EXPECT_EQ(rows, c.expected);
        // Process entry 1 stands for a state and has no column, so reading must leave its 99
        // alone.
        EXPECT_EQ(model.ProcessVars[1].Value, 99.0);
    }
}

TEST_F(SmallOutputFile, NoNumberFailsAndChangesNothing) {
    // The bad field comes after good ones, and 1e400 is refused because it is beyond the range of
    // a double.
    for (const char* bad : {"1 2 3 4 abc", "1 2 1e400 4 5", "1 2 3 4 5\x01"}) {
        SCOPED_TRACE(bad);
        WriteText(name, Header1 + Header2 + bad);
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, false, model.ProcessVars, 3);
        double time = -1;
        try {
            ReadOutputRow(sim.outputFile, model.ModelDef, time, model.DriverVars, model.ProcessVars, 3, model.StateVars,
                          2);
            FAIL() << "no error";
        } catch (const EInOutError& e) {
            EXPECT_EQ(e.Message(), "Invalid numeric input\nOutput file " + name + ", row 1 (line 3)");
        }
        CloseOutputFile(sim.outputFile);
        // The leading numbers were valid, yet neither the time nor the driver has changed: a row
        // is stored as a whole or not at all.
        EXPECT_EQ(time, -1);
        EXPECT_EQ(model.DriverVars[1].Value, 1.0);
    }
}

// A row cut short (a full disk, a killed program) is no row with zeros for what is missing,
// nor is it completed from the next line.
TEST_F(SmallOutputFile, ShortRowsAreRefusedNamingThem) {
    // `wholeRows` counts the rows read before the error. In `message`, {} stands for the file's
    // path, which is known only at run time, and an empty message means no error. A lone CR
    // separates numbers like a blank, so "1 2\r3 4 5" is one full row.
    struct Case {
        const char* what;
        const char* rows;
        int wholeRows;
        const char* message;
    };
    const Case cases[] = {
        {"cut last row", "1 2 3 4 5\r\n6 7\t8", 1, "Incomplete row: 3 of 5 values\nOutput file {}, row 2 (line 4)"},
        {"cut in a number's place", "1 2 3 4 5\r\n6 7 8 9 ", 1,
         "Incomplete row: 4 of 5 values\nOutput file {}, row 2 (line 4)"},
        {"short row followed by another", "1 2 3\r\n4 5 6 7 8\r\n", 0,
         "Incomplete row: 3 of 5 values\nOutput file {}, row 1 (line 3)"},
        {"CR alone inside a row", "1 2\r3 4 5\r\n", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(name, Header1 + Header2 + c.rows);
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, false, model.ProcessVars, 3);
        int rows = 0;
        std::string message;
        try {
            double time = -1;
            while (ReadOutputRow(sim.outputFile, model.ModelDef, time, model.DriverVars, model.ProcessVars, 3,
                                 model.StateVars, 2))
                ++rows;
        } catch (const EInOutError& e) {
            message = e.Message();
        }
        CloseOutputFile(sim.outputFile);
        std::string expected = c.message;
        if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, name);
        EXPECT_EQ(message, expected);
        EXPECT_EQ(rows, c.wholeRows);
    }
}

TEST_F(SmallOutputFile, WriteFailuresAreRaised) {
    OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, true, model.ProcessVars, 3);
    const auto size = (Header1 + Header2).size();
    // Leaves room for the headers, one row and 10 bytes of the second row.
    testing::FileSizeLimit limit(size + Row1.size() + 10);
    EXPECT_TRUE(WriteOutputRow(sim.outputFile, model, 2, model.StateVars, 3, model.ProcessVars, 1));
    // This row does not fit, but it still succeeds because it is only collected in memory. The
    // failure appears when the file is closed.
    EXPECT_TRUE(WriteOutputRow(sim.outputFile, model, 2, model.StateVars, 3, model.ProcessVars, 1));
    try {
        CloseOutputFile(sim.outputFile);
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "Disk full");
    }
    // The 10 bytes of the second row are gone again, so the file ends with a whole row that can be
    // read or appended to.
    EXPECT_EQ(ReadText(name), Header1 + Header2 + Row1);
    EXPECT_THROW(OpenOutputFile(sim.outputFile, model, dir.File("missing/run.out"), 2, model.StateVars, true,
                                model.ProcessVars, 3),
                 EInOutError);
}

// Rows go to the file a block at a time; a write failing part-way through a block leaves
// the rows of earlier blocks and those of this block that reached the file whole.
TEST_F(SmallOutputFile, AFailureInTheMiddleOfABlockLeavesTheWholeRowsBeforeIt) {
    const std::size_t header = (Header1 + Header2).size();
    // The smallest number of rows that is sure to exceed one block. With a block of 1320 bytes,
    // for example, ten rows of 132 would just fill it, and this gives 11.
    const std::size_t rowsPerBlock = OutputBlockBytes / Row1.size() + 1;
    struct Case {
        const char* what;
        std::size_t limit;
        std::size_t wholeRows;
    };
    // The first two limits fall inside a row, 57 bytes and 1 byte into it, and that part has to be
    // removed. The third falls exactly between two rows, where nothing may be removed.
    const Case cases[] = {
        {"in the first block", header + 1000 * Row1.size() + 57, 1000},
        {"in the second block", header + (rowsPerBlock + 3) * Row1.size() + 1, rowsPerBlock + 3},
        {"at a row's end", header + (rowsPerBlock + 5) * Row1.size(), rowsPerBlock + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenOutputFile(sim.outputFile, model, name, 2, model.StateVars, true, model.ProcessVars, 3);
        std::string message;
        {
            // The limit ends with this scope, so the close and the comparison below run without
            // it.
            testing::FileSizeLimit limit(c.limit);
            try {
                // Three blocks of rows pass every limit above, so the error comes from a row that
                // fills a block or, at the latest, from the close.
                for (std::size_t r = 0; r < 3 * rowsPerBlock; ++r) {
                    WriteOutputRow(sim.outputFile, model, 2, model.StateVars, 3, model.ProcessVars, 1);
                }
                CloseOutputFile(sim.outputFile);
            } catch (const EInOutError& e) {
                message = e.what();
            }
        }
        // If a row raised the error, the close above was skipped. This one must not raise it
        // again.
        CloseOutputFile(sim.outputFile);
        EXPECT_EQ(message, "Disk full");
        const std::string text = ReadText(name);
        ASSERT_EQ(text.size(), header + c.wholeRows * Row1.size());
        std::string expected = Header1 + Header2;
        for (std::size_t r = 0; r < c.wholeRows; ++r) expected += Row1;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole text of both files.
        EXPECT_TRUE(text == expected);
    }
}

using OutputFileBuiltInModel = testing::SimulationTest;

TEST_F(OutputFileBuiltInModel, ReadsBackTo13DigitsAndTheTimeTo15) {
    TempFolder dir;
    const std::string name = dir.File("model.out");
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    // The largest magnitude is about 10 * 1e300, still within a double's range, so each value can
    // be written and read back. The fixed seed makes a failure repeatable.
    auto value = [&] { return mantissa(random) * std::pow(10.0, exponent(random)); };
    const int ns = model.ModelDef.NumStates;
    const int np = model.ModelDef.NumProcesses;
    // 0.1 + 0.2 and 1e15 + 1 need more than 15 digits, so they do not come back bit for bit. That
    // is why the times are compared as formatted text.
    const std::vector<double> times = {0, 1, 0.1 + 0.2, 123456.78901234567, 1e-5, 1e15 + 1};
    std::vector<std::vector<double>> written;
    OpenOutputFile(sim.outputFile, model, name, ns, model.StateVars, true, model.ProcessVars, np);
    for (double t : times) {
        std::vector<double> row{t};
        for (int i = 1; i <= model.ModelDef.NumDrivers; ++i) row.push_back(model.DriverVars[i].Value = value());
        for (int i = 1; i <= ns; ++i) row.push_back(model.StateVars[i].Value = value());
        // Starts after the states, whose values the loop above has already put in the row;
        // starting at 1 would count them twice.
        for (int i = ns + 1; i <= np; ++i) row.push_back(model.ProcessVars[i].Value = value());
        written.push_back(row);
        WriteOutputRow(sim.outputFile, model, ns, model.StateVars, np, model.ProcessVars, t);
    }
    CloseOutputFile(sim.outputFile);

    const std::string text = ReadText(name);
    // Time, drivers and processes make 229 fields of 26 characters. With CR LF a line has 5956
    // bytes, and two headers and six rows make 47648.
    EXPECT_EQ(text.find("\r\n"), 229u * 26);
    EXPECT_EQ(text.size(), (229u * 26 + 2) * (2 + times.size()));

    // Reading goes into separate arrays, so the model's own values cannot hide a column that was
    // not read.
    TDriverArray drivers;
    TStateArray states = model.StateVars;
    TProcessArray processes = model.ProcessVars;
    OpenOutputFile(sim.outputFile, model, name, ns, states, false, processes, np);
    for (const auto& row : written) {
        double t = 0;
        ASSERT_TRUE(ReadOutputRow(sim.outputFile, model.ModelDef, t, drivers, processes, np, states, ns));
        EXPECT_EQ(FormatGeneral(t), FormatGeneral(row[0]));
        std::vector<double> back{t};
        for (int i = 1; i <= model.ModelDef.NumDrivers; ++i) back.push_back(drivers[i].Value);
        for (int i = 1; i <= ns; ++i) back.push_back(states[i].Value);
        for (int i = ns + 1; i <= np; ++i) back.push_back(processes[i].Value);
        ASSERT_EQ(back.size(), row.size());
        // Starts at 1 because entry 0 is the time, which is compared above in its own format. Both
        // sides are formatted to 13 digits, since the file holds no more than that.
        for (std::size_t k = 1; k < row.size(); ++k) EXPECT_EQ(FormatScientific(back[k], 13), FormatScientific(row[k], 13));
    }
    double t = 0;
    EXPECT_FALSE(ReadOutputRow(sim.outputFile, model.ModelDef, t, drivers, processes, np, states, ns));
    CloseOutputFile(sim.outputFile);
    EXPECT_EQ(states[1].Name, model.StateVars[1].Name);
}

}  // namespace
}  // namespace fex

/*
 * Writes small output files, reads them back and checks two ways of reading: one gathers a table
 * of rounded numbers with names, units and symbols, the other hands each row unrounded to a
 * callback. Both read past two heading lines. They differ on a bad number: the table keeps the
 * complete rows before it and a failure text, while the callback reader throws. The last test
 * joins the two, since rounding the callback's numbers must give exactly the table's numbers.
 */
#include "fileio/output_table.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "file_test_support.h"
#include "fileio/io_errors.h"
#include "fileio/output_file.h"

namespace fex {
namespace {

using testing::TempFolder;
using testing::WriteText;

// These names and units differ from the model's, so a table that took its headings from the file
// would fail the comparisons.
const std::string Headers = "Time Tair a b Psn\r\nunits of the file\r\n";

class OutputTableTest : public testing::SimulationTest {
protected:
    // The base class SetUp is not called; the tests run on the small model, whose five columns
    // their rows are written for.
    void SetUp() override {
        testing::DefineSmallOutputModel(model);
        name = dir.File("run.out");
    }

    TempFolder dir;
    std::string name;
};

TEST_F(OutputTableTest, ColumnsComeFromTheModelAndNumbersAreKeptAsTheTableShowsThem) {
    // Time keeps 15 significant digits and the other columns six: 0.123456789012345678 becomes
    // 0.123456789012346, and 123456789 becomes 123457000.
    WriteText(name, Headers +
                        "0.123456789012345678 1.23456789 -0.000123456789 2.5e-7 123456789\r\n"
                        "2 3 4 5 6\r\n");
    const ShownOutputTable table = ReadOutputTable(model, name, OutputTableColumns(model));

    EXPECT_EQ((std::vector<std::string>{"Time", "Tair", "C: foliar", "A name much longer than twenty-five", "Psn"}),
              table.names);
    EXPECT_EQ((std::vector<std::string>{"days", "C", "g C m-2", "", "g C m-2 d-1"}), table.units);
    EXPECT_EQ((std::vector<std::string>{"time", "Tair", "Cf", "X", "Psn"}), table.symbols);
    EXPECT_TRUE(table.failure.empty());
    ASSERT_EQ(2, table.rows);
    EXPECT_EQ(0.123456789012346, table.Value(0, 0));
    EXPECT_EQ(1.23457, table.Value(0, 1));
    EXPECT_EQ(-0.000123457, table.Value(0, 2));
    EXPECT_EQ(2.5e-7, table.Value(0, 3));
    EXPECT_EQ(123457000.0, table.Value(0, 4));
    // The values lie row after row in one vector, so with five columns the second row starts at
    // element 5.
    EXPECT_EQ((std::vector<double>{0.123456789012346, 1.23457, -0.000123457, 2.5e-7, 123457000.0, 2, 3, 4, 5, 6}),
              table.values);
    EXPECT_EQ(1.0, model.DriverVars[1].Value) << "reading must leave the model's values alone";
    EXPECT_EQ(-2.5e-3, model.StateVars[1].Value);
    EXPECT_EQ(1.2345678901234e20, model.ProcessVars[3].Value);
}

TEST_F(OutputTableTest, AFailureKeepsTheRowsBeforeItAndSaysWhatWentWrong) {
    struct Case {
        const char* what;
        bool write;
        std::string rows;
        int kept;
        const char* failure;
    };
    const Case cases[] = {
        {"whole file", true, "1 2 3 4 5\r\n6 7 8 9 10\r\n", 2, ""},
        {"headers only", true, "", 0, ""},
        {"no number in the third row", true, "1 2 3 4 5\r\n6 7 8 9 10\r\n11 12 abc 14 15\r\n16 17 18 19 20\r\n", 2,
         MsgInvalidNumericInput},
        {"missing file", false, "", 0, MsgFileNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing a file that does not exist is no error, so this also works on the first pass.
        // Without it the missing-file case would find the file of the case before.
        std::filesystem::remove(name);
        if (c.write) WriteText(name, Headers + c.rows);
        const ShownOutputTable table = ReadOutputTable(model, name, OutputTableColumns(model));
        EXPECT_EQ(c.kept, table.rows);
        // A row that breaks off is dropped whole: 11 and 12 come before abc in the third row, yet
        // the count stays 2 * 5 = 10, not 12.
        EXPECT_EQ(static_cast<std::size_t>(c.kept) * 5, table.values.size());
        // The reader's message comes first; a line naming the file and row may follow.
        EXPECT_EQ(c.failure, table.failure.substr(0, table.failure.find('\n')));
        // The std::string makes this a comparison of text, not of pointers. The row number counts
        // from one and leaves out the heading lines.
        if (c.failure == std::string(MsgInvalidNumericInput)) {
            EXPECT_NE(std::string::npos, table.failure.find("row 3"));
        }
        if (c.kept > 1) {
            EXPECT_EQ(10.0, table.Value(1, 4));
        }
    }
    // The failed file was closed: a good one reads from its start.
    WriteText(name, Headers + "1 2 3 4 5\r\n");
    EXPECT_EQ(1, ReadOutputTable(model, name, OutputTableColumns(model)).rows);
}

TEST_F(OutputTableTest, ARereadReplacesTheRowsAndKeepsTheGivenColumns) {
    WriteText(name, Headers + "1 2 3 4 5\r\n6 7 8 9 10\r\n");
    ShownOutputTable table = ReadOutputTable(model, name, OutputTableColumns(model));
    // The model has another name for this column, so the change survives only if the reread does
    // not fill the names again.
    table.names[1] = "kept";
    WriteText(name, Headers + "11 12 13 14 15\r\n");
    table = ReadOutputTable(model, name, std::move(table));
    EXPECT_EQ("kept", table.names[1]);
    ASSERT_EQ(1, table.rows);
    EXPECT_EQ((std::vector<double>{11, 12, 13, 14, 15}), table.values);
}

TEST_F(OutputTableTest, EachRowUnroundedUntilTheCallerStops) {
    WriteText(name, Headers + "0.123456789012345678 1.23456789 3 4 5\r\n6 7 8 9 10\r\n11 12 13 14 15\r\n");
    std::vector<std::vector<double>> rows;
    // Returning false ends the reading. After the first row the size is 1 and the callback asks
    // for more; after the second it is 2, so the third row is not delivered.
    ForEachOutputRow(model, name, [&rows](const double* row) {
        rows.emplace_back(row, row + 5);
        return rows.size() < 2;
    });
    EXPECT_EQ((std::vector<std::vector<double>>{{0.123456789012345678, 1.23456789, 3, 4, 5}, {6, 7, 8, 9, 10}}), rows);

    WriteText(name, Headers + "1 2 x 4 5\r\n");
    EXPECT_THROW(ForEachOutputRow(model, name, [](const double*) { return true; }), EInOutError);
    WriteText(name, Headers + "1 2 3 4 5\r\n");
    int count = 0;
    ForEachOutputRow(model, name, [&count](const double*) { return ++count > 0; });
    EXPECT_EQ(1, count) << "the file that failed was closed";
}

// The table rounds each number as it reads it; the rows must hold, bit for bit, what
// reading the full values and rounding them gives, across the reader's buffer ends and
// for numbers whose file text is a tie of six digits.
using OutputTableBuiltInModel = testing::SimulationTest;

TEST_F(OutputTableBuiltInModel, RoundingWhileReadingKeepsTheValuesOfRoundingAfterReading) {
    TempFolder dir;
    const std::string name = dir.File("model.out");
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> sixDigits(100000, 999999);
    // Every seventh k gives a tie at six digits, such as 123456.5 times a power of ten. The
    // integer division by 3 keeps that power between -16 and 4.
    const auto value = [&](int k) {
        if (k % 7 == 0) return (sixDigits(random) + 0.5) * std::pow(10.0, exponent(random) / 3 - 6);
        return mantissa(random) * std::pow(10.0, exponent(random));
    };
    const int ns = model.ModelDef.NumStates;
    const int np = model.ModelDef.NumProcesses;
    OpenOutputFile(sim.outputFile, model, name, ns, model.StateVars, true, model.ProcessVars, np);
    for (int r = 0; r < 300; ++r) {
        // Starting from r moves the ties one column to the left with each row, so seven rows in a
        // row bring a tie to every column after the time.
        int k = r;
        for (int i = 1; i <= model.ModelDef.NumDrivers; ++i) model.DriverVars[i].Value = value(++k);
        for (int i = 1; i <= ns; ++i) model.StateVars[i].Value = value(++k);
        for (int i = ns + 1; i <= np; ++i) model.ProcessVars[i].Value = value(++k);
        // The small second term gives the time more than six digits, as in 29.9000299 for r = 299,
        // so rounding it like the other columns would show.
        WriteOutputRow(sim.outputFile, model, ns, model.StateVars, np, model.ProcessVars, r * 0.1 + 1e-7 * r);
    }
    CloseOutputFile(sim.outputFile);

    const ShownOutputTable table = ReadOutputTable(model, name, OutputTableColumns(model));
    ASSERT_TRUE(table.failure.empty()) << table.failure;
    // The callback below indexes the table by row, so the test must stop here if rows are missing.
    ASSERT_EQ(table.rows, 300);
    int row = 0;
    int differing = 0;
    ForEachOutputRow(model, name, [&](const double* numbers) {
        for (int c = 0; c < table.ColumnCount(); ++c) {
            const double expected = RoundToSignificant(numbers[c], c == 0 ? TableTimeDigits : TableValueDigits);
            // Comparing the bits also tells -0.0 from 0.0, which == does not. Differences are
            // counted, so a fault gives one report instead of thousands.
            differing += std::bit_cast<std::uint64_t>(table.Value(row, c)) != std::bit_cast<std::uint64_t>(expected);
        }
        ++row;
        return true;
    });
    EXPECT_EQ(row, 300);
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace fex

/*
 * Pins the exact text that numbers and names take in output files and on screen. Most tests run a
 * table of values through one formatter and compare whole strings, so a changed digit, sign or
 * blank shows up. The later tests cover fixed-width padding, appending to a string that already
 * holds text, and the room a number may take in a caller's buffer.
 */
#include "fileio/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace fex {
namespace {

// One table row: `digits` counts significant digits, not decimals, so 1.0 at 13 digits has twelve
// zeros after the point.
struct Rendering {
    double value;
    int digits;
    const char* expected;
};

TEST(NumberFormat, Scientific) {
    // The exponent has a sign and at least three digits, and negative zero loses its sign.
    // Rounding can move the exponent: 9.99999999999995 has 15 digits, so at 13 it becomes
    // 1.000000000000E+001.
    const std::vector<Rendering> cases = {
        {1.0, 13, "1.000000000000E+000"},
        {-2.5e-3, 13, "-2.500000000000E-003"},
        {0.0, 13, "0.000000000000E+000"},
        {-0.0, 13, "0.000000000000E+000"},
        {0.0, 15, "0.00000000000000E+000"},
        {1.0, 15, "1.00000000000000E+000"},
        {123456.789, 15, "1.23456789000000E+005"},
        {1.5e20, 13, "1.500000000000E+020"},
        {-1e-300, 13, "-1.000000000000E-300"},
        {1.7976931348623157e308, 15, "1.79769313486232E+308"},
        {4.9406564584124654e-324, 13, "4.940656458412E-324"},
        // rounding that carries into the next power of ten
        {9.99999999999995, 13, "1.000000000000E+001"},
        {9.99999999999999e99, 13, "1.000000000000E+100"},
        {-0.99999999999999999, 15, "-1.00000000000000E+000"},
        // correctly rounded last digit: 0.1 + 0.2 is 0.30000000000000004440892...
        {0.1 + 0.2, 15, "3.00000000000000E-001"},
        {2.0 / 3.0, 13, "6.666666666667E-001"},
        {1.0 / 3.0, 15, "3.33333333333333E-001"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatScientific(c.value, c.digits), c.expected) << c.value;
}

TEST(NumberFormat, General) {
    // Trailing zeros are dropped, and the notation follows the value after rounding. Fixed
    // notation runs from 0.0001 up to as many whole digits as are kept: at 5 digits 99999 stays
    // fixed, while 99999.5 rounds to 100000, which has six, and becomes 1E5.
    const std::vector<Rendering> cases = {
        {999, 15, "999"},
        {0.5, 15, "0.5"},
        {1e-5, 15, "1E-5"},
        {1.5e20, 15, "1.5E20"},
        {0, 15, "0"},
        {-0.0, 15, "0"},
        {-0.25, 15, "-0.25"},
        {1, 15, "1"},
        {-1234.5, 15, "-1234.5"},
        {0.1 + 0.2, 15, "0.3"},
        {0.1 + 0.2, 17, "0.30000000000000004"},
        {123456.78901234567, 15, "123456.789012346"},
        // carries into the next power of ten
        {9.9999999999999999, 15, "10"},
        {9.99999999999999e14, 15, "999999999999999"},
        {999999999999999.9, 15, "1E15"},
        {0.99999999999999995, 15, "1"},
        {-9.9999999999999995e-5, 15, "-0.0001"},
        // the switch between fixed and scientific notation
        {0.0001, 15, "0.0001"},
        {0.00012345, 15, "0.00012345"},
        {0.000099999, 15, "9.9999E-5"},
        {-0.00001, 15, "-1E-5"},
        {1e14, 15, "100000000000000"},
        {1e15, 15, "1E15"},
        {1.25e15, 15, "1.25E15"},
        {-1e15, 15, "-1E15"},
        {1e100, 15, "1E100"},
        {1e-100, 15, "1E-100"},
        {-1.5e-300, 15, "-1.5E-300"},
        // fewer digits, as the windows use them
        {3.14159265, 5, "3.1416"},
        {123456, 5, "1.2346E5"},
        {99999.5, 5, "1E5"},
        {99999, 5, "99999"},
        {123456, 6, "123456"},
        {1234567, 6, "1.23457E6"},
        {0.000123456789, 6, "0.000123457"},
        {-2.5e-3, 6, "-0.0025"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatGeneral(c.value, c.digits), c.expected) << c.value << " @" << c.digits;
}

// Whole days in full however long the run; a part day keeps four more digits.
TEST(NumberFormat, DaysShowEveryDigitBeforeThePoint) {
    // A fixed count of six digits would turn day 1460000 into 1.46E6. Here the count grows with
    // the whole part: 100.123456 keeps three digits before the point and four after it, giving
    // 100.1235.
    const struct {
        double day;
        const char* expected;
    } cases[] = {{0, "0"},           {3, "3"},           {3651, "3651"},   {306080, "306080"},
                 {1460000, "1460000"}, {9999999, "9999999"}, {12.5, "12.5"}, {1460000.25, "1460000.25"},
                 {100.123456, "100.1235"}};
    for (const auto& c : cases) EXPECT_EQ(FormatDay(c.day), c.expected) << c.day;
}

TEST(NumberFormat, NonFiniteValuesStayReadable) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(FormatGeneral(inf), "INF");
    EXPECT_EQ(FormatGeneral(-inf), "-INF");
    EXPECT_EQ(FormatScientific(std::nan(""), 13), "NAN");
}

// The 25 and 26 wide fields cut long text and keep its start, even when aligned right. The 77 wide
// field only pads: "Units" gets 72 blanks, but 80 characters stay 80.
TEST(NumberFormat, TextFields) {
    EXPECT_EQ(TextLeft25("Time"), "Time                     ");
    EXPECT_EQ(TextRight25("Time"), "                     Time");
    EXPECT_EQ(TextLeft25("A name much longer than twenty-five"), "A name much longer than t");
    EXPECT_EQ(TextRight25("A name much longer than twenty-five"), "A name much longer than t");
    EXPECT_EQ(TextLeft26("abc"), "abc                       ");
    EXPECT_EQ(TextLeft26(std::string(30, 'x')), std::string(26, 'x'));
    EXPECT_EQ(TextLeft77("Units"), "Units" + std::string(72, ' '));
    EXPECT_EQ(TextLeft77(std::string(80, 'u')), std::string(80, 'u'));
    EXPECT_EQ(TextLeft25(""), std::string(25, ' '));
}

// The bars show where each field ends. The last number needs 22 characters in a field of 10 and is
// written whole, because a cut exponent would read as a different number.
TEST(NumberFormat, AppendVariantsPadAndNeverCut) {
    std::string out = "|";
    AppendScientific(out, -2.5e-3, 13, 25, Align::Right);
    out += '|';
    AppendScientific(out, 1, 15, 25, Align::Left);
    out += '|';
    AppendGeneral(out, 1, 15, 25, Align::Right);
    out += '|';
    AppendGeneral(out, 0.5, 15, 25, Align::Left);
    out += '|';
    AppendScientific(out, -1.5e-300, 15, 10, Align::Right);
    out += '|';
    EXPECT_EQ(out,
              "|     -2.500000000000E-003|1.00000000000000E+000    |                        1|0.5                      "
              "|-1.50000000000000E-300|");
}

TEST(NumberFormat, EveryDoubleFitsTheBuffer) {
    const double extremes[] = {-1.7976931348623157e308, -2.2250738585072014e-308, -4.9406564584124654e-324,
                               -1.2345678901234567e-5, -123456789012345678.0};
    // Each writer returns the end of its text, so subtracting the buffer's start gives the length.
    // The values combine a minus sign with long exponents and, for the last one, 18 whole digits.
    for (double v : extremes) {
        for (int digits = 1; digits <= 30; ++digits) {
            char buffer[MaxNumberChars];
            EXPECT_LE(WriteScientific(buffer, v, digits) - buffer, static_cast<long>(MaxNumberChars));
            EXPECT_LE(WriteGeneral(buffer, v, digits) - buffer, static_cast<long>(MaxNumberChars));
        }
    }
}

}  // namespace
}  // namespace fex

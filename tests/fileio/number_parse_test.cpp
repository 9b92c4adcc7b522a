#include "fileio/number_parse.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "fileio/number_format.h"

#include "model/exceptions.h"

namespace fex {
namespace {

TEST(NumberParse, AcceptsHandWrittenForms) {
    const std::vector<std::pair<const char*, double>> cases = {
        {"5", 5},          {"+5", 5},           {"-5", -5},    {".5", 0.5},     {"5.", 5},
        {"-.5", -0.5},     {"1e-3", 1e-3},      {"1E+003", 1000}, {"+1.5E-2", 0.015}, {"0", 0},
        {"1.7976931348623157e308", 1.7976931348623157e308}, {"4.9406564584124654e-324", 4.9406564584124654e-324},
        {"1.000000000000E+000", 1}, {"-2.500000000000E-003", -2.5e-3},
    };
    for (const auto& [text, expected] : cases) {
        double value = -99;
        EXPECT_TRUE(ParseNumber(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
}

TEST(NumberParse, RejectsWhatIsNoNumber) {
    for (const char* text : {"", "+", "-", ".", "e5", "1e", "1e+", "abc", "1,5", "1.5.2", "0x10", "inf", "-inf", "nan",
                             "INF", "++1", "+-1", "1 ", " 1", "1e400", "-1e400", "1e-400", "5\x01", "1d3"}) {
        double value = -99;
        EXPECT_FALSE(ParseNumber(text, value)) << text;
        EXPECT_EQ(value, -99) << text;
    }
}

TEST(NumberParse, FieldConversionAllowsBlanksAndNamesTheText) {
    EXPECT_EQ(ConvertFieldToNumber("  1.5E+002               "), 150);
    EXPECT_EQ(ConvertFieldToNumber("\t-2\t"), -2);
    for (const auto& [field, message] : std::vector<std::pair<std::string, std::string>>{
             {"  abc   ", "'abc' is not a valid floating point value"},
             {"", "'' is not a valid floating point value"},
             {"        ", "'' is not a valid floating point value"},
             {" 1.0 2.0 ", "'1.0 2.0' is not a valid floating point value"},
             {"1e999", "'1e999' is not a valid floating point value"},
         }) {
        try {
            ConvertFieldToNumber(field);
            ADD_FAILURE() << "no error for '" << field << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

TEST(NumberParse, TypedTextAcceptsPlainDecimalsAndNamesTheTextAsTyped) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"1", 1}, Case{" 0.5 ", 0.5}, Case{"+2", 2}, Case{"-3.25", -3.25}, Case{".5", 0.5},
                          Case{"5.", 5}, Case{"1e3", 1000}, Case{"2.5E-1", 0.25}}) {
        EXPECT_EQ(ParseFloatText(c.text), c.value) << c.text;
    }
    for (const char* bad : {"", " ", "inf", "nan", "0x10", "1,5", "1e", "--1", "+-1", "1 2", "e5", "1e999"}) {
        try {
            ParseFloatText(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(bad) + "' is not a valid floating point value");
        }
    }
    EXPECT_EQ(ParseIntegerText(" 365"), 365);
    EXPECT_EQ(ParseIntegerText("-7"), -7);
    EXPECT_EQ(ParseIntegerText("+7"), 7);
    for (const char* bad : {"", "1.0", "1e3", "+-3", "- 3", "99999999999", "abc"}) {
        try {
            ParseIntegerText(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

// A line end (or other control character) before or after the number is read like a blank,
// in a file's field and in typed text alike; inside the number it is no number.
TEST(NumberParse, LineEndsAroundTheNumberAreBlanks) {
    for (const char* text : {"\n1.5", "\r\n1.5", "1.5\r\n", "\n\t 1.5 \r", "\r1.5"}) {
        EXPECT_EQ(ConvertFieldToNumber(text), 1.5) << text;
        EXPECT_EQ(ParseFloatText(text), 1.5) << text;
    }
    EXPECT_EQ(ParseIntegerText("\n12\r\n"), 12);
    double value = -99;
    EXPECT_FALSE(ParseNumber("\n1.5", value)) << "the number alone takes no blanks";
    try {
        ConvertFieldToNumber("\n1\n5");
        ADD_FAILURE() << "a line end inside the number was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1\n5' is not a valid floating point value");
    }
    EXPECT_THROW(ParseFloatText("1\n5"), EConvertError);
}

// Rounding on the text must give the very number that parsing and then rounding gives,
// bit for bit: the display's values are compared against what it showed before.
void ExpectRoundsAsParsedNumber(const std::string& text, int digits) {
    double expected = 0;
    const bool parsed = ParseNumber(text, expected);
    if (parsed) expected = RoundToSignificant(expected, digits);
    double value = -12345;
    ASSERT_EQ(ParseRoundedNumber(text, digits, value), parsed) << text << " to " << digits;
    if (parsed) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
            << text << " to " << digits << ": " << value << " against " << expected;
    }
}

TEST(NumberParse, RoundingOnTheTextGivesTheRoundedParsedNumber) {
    const char* texts[] = {
        // ties of six digits on the text, which the parsed number's side of them decides
        "1.234565000000E+000", "-1.234565000000E+000", "2.500005000000E-003", "1.000005", "8.388605E+006",
        // carries into a further digit, also across the exponent
        "9.999995000001E+002", "-9.999999999999E-001", "9.9999950E+099", "999999.7",
        // zeros, signs, forms without point or exponent
        "0.000000000000E+000", "-0.000000000000E+000", "-0", "+.5", "5.", "1e5", "+1.234567890123E+020",
        "0.0000001234567", "123456789012345", "12345678901234567890", "1.5E-320", "1.797693134862315E+308",
        // numbers of fewer digits than kept, and the time column's form
        "1.5", "-2.5E-003", "123456.789012345", "1E-5", "3650",
        // no numbers
        "", "abc", "1.2.3", "+-1", "-+1", "1e", "1e+", ".", "-", "e5", "1e400", "inf", "nan", "0x1p3", "1,5",
        "1e12345", "--1", "1 2",
    };
    for (const char* text : texts) {
        for (int digits : {1, 6, 12, 13, 15}) ExpectRoundsAsParsedNumber(text, digits);
    }
}

TEST(NumberParse, RoundingOnTheTextAgreesOnTheFilesNumbersAndOnTies) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::uniform_int_distribution<int> digit(0, 9);
    char text[64];
    for (int k = 0; k < 20000; ++k) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random) / (k % 2 == 0 ? 1 : 100));
        *WriteScientific(text, value, 13) = '\0';
        ExpectRoundsAsParsedNumber(text, 6);
        // A tie of six digits, and one a last digit away from it either side.
        std::string tie = std::to_string(1 + digit(random) % 9);
        tie += '.';
        for (int d = 0; d < 5; ++d) tie += static_cast<char>('0' + digit(random));
        // in the file's form of the exponent and in a short one
        const int e = exponent(random) / 10;
        char files[16];
        std::snprintf(files, sizeof files, "E%+04d", e);
        const std::string power = k % 2 == 0 ? std::string(files) : "E" + std::to_string(e);
        ExpectRoundsAsParsedNumber(tie + "5000000" + power, 6);
        ExpectRoundsAsParsedNumber(tie + "5000001" + power, 6);
        ExpectRoundsAsParsedNumber(tie + "4999999" + power, 6);
    }
}

}  // namespace
}  // namespace fex

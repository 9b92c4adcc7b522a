#include "fileio/number_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace fex

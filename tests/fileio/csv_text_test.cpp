/*
 * Checks the writing of single CSV fields, with line breaks kept or turned into blanks, and the
 * splitting of a line back into fields. Splitting returns nothing on success and the zero-based
 * index of the first broken field otherwise.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fileio/csv_text.h"
#include "model/exceptions.h"

namespace fex {
namespace {

TEST(CsvText, FieldsAreQuotedOnlyWhereTheyMustBeAndReadBackWhole) {
    struct Case {
        std::string text;
        std::string written;
        std::string onOneLine;
    };
    // A comma, a quote or a line break calls for quotes; outer blanks do not. On one line, \r and
    // \n each become a blank, so "\r\n" leaves two, and the last case stays quoted for its comma.
    const std::vector<Case> cases = {
        {"Womega", "Womega", "Womega"},
        {"", "", ""},
        {" padded ", " padded ", " padded "},
        {"a,b", "\"a,b\"", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\"", "two lines"},
        {"cr\r\nlf, too", "\"cr\r\nlf, too\"", "\"cr  lf, too\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CsvField(c.text), c.written);
        EXPECT_EQ(CsvLineField(c.text), c.onOneLine);
        // The splitter takes a single line, so fields with line breaks are not read back.
        if (c.text.find_first_of("\r\n") != std::string::npos) continue;
        std::vector<std::string> fields;
        EXPECT_EQ(SplitCsvLine("1," + c.written + ",x", fields), std::nullopt);
        EXPECT_EQ(fields, (std::vector<std::string>{"1", c.text, "x"}));
    }
}

TEST(CsvText, BrokenQuotingNamesTheFieldAndBlanksAreTrimmedOnlyWhenAsked) {
    std::vector<std::string> fields;
    EXPECT_EQ(SplitCsvLine("a,\"open", fields), std::optional<std::size_t>(1));
    EXPECT_EQ(SplitCsvLine("\"closed\"x,b", fields), std::optional<std::size_t>(0));
    // A comma at the end still opens a field, so two commas make three fields.
    EXPECT_EQ(SplitCsvLine("a,,", fields), std::nullopt);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "", ""}));

    EXPECT_EQ(SplitCsvLine(" a , \"b,c\" ", fields, CsvBlanks::Trimmed), std::nullopt);
    EXPECT_EQ(fields, (std::vector<std::string>{"a", "b,c"}));
    // Kept, a blank before the quote makes the quote part of a plain field.
    EXPECT_EQ(SplitCsvLine(" a , \"b\" ", fields), std::nullopt);
    EXPECT_EQ(fields, (std::vector<std::string>{" a ", " \"b\" "}));

    try {
        // The message counts fields from 1: the open quote in the field with index 1 is reported
        // as field 2.
        CsvFields("1,\"cut", "members.csv", 7);
        FAIL() << "broken quoting was read";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("members.csv line 7: field 2"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace fex

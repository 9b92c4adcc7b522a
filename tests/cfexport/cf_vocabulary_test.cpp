/*
 * Checks the tables that turn the model's unit texts and symbols into CF terms, and the check on
 * start dates. The first test walks the real model's output columns, so a new column is covered
 * without being listed here.
 */
#include "cfexport/cf_vocabulary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "equations/model_definitions.h"
#include "fileio/output_table.h"

namespace fex::cf {
namespace {

// A unit text added to the model without its UDUNITS spelling would leave that column
// without units in every exported file.
TEST(CfVocabulary, EveryOutputColumnOfTheModelHasUdunits) {
    auto model = std::make_unique<ModelData>();
    ModelDefinitions(*model);
    const ShownOutputTable columns = OutputTableColumns(*model);
    ASSERT_GT(columns.ColumnCount(), 200);
    // Starts at 1 because column 0 is the time, which has no unit text to translate.
    for (int k = 1; k < columns.ColumnCount(); ++k) {
        const std::string& units = columns.units[static_cast<std::size_t>(k)];
        EXPECT_TRUE(UdunitsOf(units).has_value()) << columns.symbols[static_cast<std::size_t>(k)] << " \"" << units << "\"";
    }
    for (const char* symbol : {"Ps", "NPP", "Rp", "Rs", "NEP", "ET", "LAI", "Wr", "Ws"}) {
        bool found = false;
        // The symbol must also be a column, so a name the model no longer has fails here.
        for (const auto& s : columns.symbols) found = found || s == symbol;
        EXPECT_TRUE(found && StandardNameOf(symbol).has_value()) << symbol;
    }
}

TEST(CfVocabulary, StartDatesOfThe365DayCalendar) {
    const struct {
        const char* date;
        bool valid;
    } cases[] = {
        {"2001-01-01", true}, {"0001-01-01", true},  {"1999-12-31", true},  {"2004-02-28", true},
        {"2004-02-29", false}, {"2001-04-31", false}, {"2001-13-01", false}, {"2001-00-10", false},
        {"0000-01-01", false}, {"2001-1-01", false},  {"2001/01/01", false}, {"2001-01-01T00", false},
        {"", false},           {"20a1-01-01", false},
    };
    // 2004 is a leap year, yet its February 29 is refused, since this calendar has no such day.
    // Month and day need two digits, and nothing may follow them.
    for (const auto& c : cases) EXPECT_EQ(IsNoLeapDate(c.date), c.valid) << c.date;
}

}  // namespace
}  // namespace fex::cf

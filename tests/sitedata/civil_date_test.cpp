/*
 * Checks the calendar arithmetic under the site data: dates to day numbers and back, the two text
 * forms, and days of the year.
 */
#include "sitedata/civil_date.h"

#include <gtest/gtest.h>

namespace fex::site {
namespace {

TEST(CivilDate, DayNumbersRoundTripAcrossCenturyAndLeapRules) {
    // Every day from 1895 to 2105 goes to its number and back, one apart from the next.
    long previous = DayNumber({1895, 1, 1}) - 1;
    // Since previous starts one below January 1 1895, the first date passes the same check as the
    // rest. A wrong month length or leap rule breaks the chain at the date the message prints.
    for (int year = 1895; year <= 2105; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                const CivilDate date{year, month, day};
                const long n = DayNumber(date);
                ASSERT_EQ(n, previous + 1) << IsoText(date);
                ASSERT_EQ(DateOfDayNumber(n), date);
                previous = n;
            }
        }
    }
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({2000, 3, 1}) - DayNumber({2000, 2, 28}), 2);  // 2000 is a leap year
    EXPECT_EQ(DayNumber({1900, 3, 1}) - DayNumber({1900, 2, 28}), 1);  // 1900 is not
}

TEST(CivilDate, ParsesOnlyRealDates) {
    EXPECT_EQ(ParseIsoDate("2020-02-29"), (CivilDate{2020, 2, 29}));
    EXPECT_EQ(ParseCompactDate("20191231"), (CivilDate{2019, 12, 31}));
    // These fail on a day or month that does not exist, a missing digit, missing dashes, trailing
    // text and no text.
    for (const char* bad : {"2019-02-29", "2020-13-01", "2020-1-01", "20200101", "2020-01-01x", ""}) {
        EXPECT_FALSE(ParseIsoDate(bad)) << bad;
    }
    EXPECT_FALSE(ParseCompactDate("20190229"));
    // In a leap year day 60 is 31 + 29.
    EXPECT_EQ(DateOfYearDay(2020, 60), (CivilDate{2020, 2, 29}));
    EXPECT_EQ(DateOfYearDay(2020, 366), (CivilDate{2020, 12, 31}));
    EXPECT_FALSE(DateOfYearDay(2019, 366));
}

}  // namespace
}  // namespace fex::site

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex::site {

// A day of the proleptic Gregorian calendar.
struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
bool IsValidDate(const CivilDate& date);
bool IsLeapDay(const CivilDate& date);

// Days since 1970-01-01 (negative before), and back.
long DayNumber(const CivilDate& date);
CivilDate DateOfDayNumber(long days);

// The date of day `yday` (1 = January 1) of `year`; nullopt outside the year.
std::optional<CivilDate> DateOfYearDay(int year, int yday);

// "YYYY-MM-DD"; nullopt for anything else, or a date that does not exist.
std::optional<CivilDate> ParseIsoDate(std::string_view text);
// "YYYYMMDD", as the tower files write a day.
std::optional<CivilDate> ParseCompactDate(std::string_view text);
std::string IsoText(const CivilDate& date);

}  // namespace fex::site

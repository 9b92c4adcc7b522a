/*
 * Converts between calendar dates and a running day count, so that days can be compared,
 * subtracted and stepped as plain integers. DayNumber and DateOfDayNumber undo each other by
 * treating March as the first month, which puts the leap day at the end of the counted year. The
 * parsers check the shape of the text first and the calendar second, so a date they return exists
 * and lies in years 1 to 9999.
 */
#include "sitedata/civil_date.h"

#include <charconv>
#include <cstdio>

namespace fex::site {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    // The month must be 1 to 12, as nothing here checks the index; IsValidDate tests the month
    // before it calls this.
    return days[month - 1];
}

bool IsValidDate(const CivilDate& date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.year, date.month);
}

bool IsLeapDay(const CivilDate& date) { return date.month == 2 && date.day == 29; }

// The day count of the proleptic Gregorian calendar in eras of 400 years.
long DayNumber(const CivilDate& date) {
    const long y = date.year - (date.month <= 2 ? 1 : 0);
    // Division rounds toward zero, so a negative year is shifted first: y = -1 gives era -1 and
    // yearOfEra 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long m = date.month;
    // Days before the month, counted from March: 0 for March, 155 / 5 = 31 for April, 308 / 5 = 61
    // for May.
    const long dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate DateOfDayNumber(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing: day 1460 is still in year 3, (1460 - 1) / 365,
    // where 1460 / 365 would give 4.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<CivilDate> DateOfYearDay(int year, int yday) {
    const int length = IsLeapYear(year) ? 366 : 365;
    if (yday < 1 || yday > length) return std::nullopt;
    return DateOfDayNumber(DayNumber({year, 1, 1}) + yday - 1);
}

namespace {

bool Digits(std::string_view text, int& value) {
    if (text.empty()) return false;
    // from_chars would accept a minus sign, so each character is tested first.
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc{};
}

std::optional<CivilDate> Checked(const CivilDate& date) {
    if (!IsValidDate(date)) return std::nullopt;
    return date;
}

}  // namespace

std::optional<CivilDate> ParseIsoDate(std::string_view text) {
    CivilDate date;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.substr(0, 4), date.year) ||
        !Digits(text.substr(5, 2), date.month) || !Digits(text.substr(8, 2), date.day)) {
        return std::nullopt;
    }
    return Checked(date);
}

std::optional<CivilDate> ParseCompactDate(std::string_view text) {
    CivilDate date;
    if (text.size() != 8 || !Digits(text.substr(0, 4), date.year) || !Digits(text.substr(4, 2), date.month) ||
        !Digits(text.substr(6, 2), date.day)) {
        return std::nullopt;
    }
    return Checked(date);
}

std::string IsoText(const CivilDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

}  // namespace fex::site

/*
 * Turns the text of a units attribute into a scale and an offset to the working unit of a
 * quantity. The text is first brought to one spelling, then looked up in the table of that
 * quantity alone, so the same text may be known for one quantity and refused for another. A second
 * function lists accepted units for error messages; its texts are kept by hand and have to follow
 * the tables.
 */
#include "sitedata/unit_conversions.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fex::site {

namespace {

// One spelling: blanks collapsed, "**" and "^" before exponents dropped, so that
// "kg m-2 s-1", "kg m^-2 s^-1" and "kg  m**-2 s**-1" compare equal.
std::string Canonical(std::string_view units) {
    // Letter case is kept, since it carries meaning in unit symbols.
    std::string out;
    for (const char c : units) {
        if (c == '^' || c == '*') continue;
        if (c == ' ' || c == '\t') {
            // A blank is added only after a non-blank, which also drops leading blanks; a trailing
            // one is removed after the loop.
            if (!out.empty() && out.back() != ' ') out += ' ';
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct Spelling {
    const char* units;
    LinearConversion conversion;
};

// Leaves `out` untouched when nothing matches, so the caller must look at the result first.
bool Find(std::initializer_list<Spelling> table, const std::string& units, LinearConversion& out) {
    for (const Spelling& s : table) {
        if (units == s.units) {
            out = s.conversion;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<LinearConversion> ConversionToWorkingUnits(Quantity quantity, std::string_view text) {
    const std::string units = Canonical(text);
    LinearConversion c;
    switch (quantity) {
        case Quantity::Temperature:
            // The offset is added after scaling: 293.15 K becomes 293.15 * 1 - 273.15 = 20 degC.
            if (Find({{"K", {1, -273.15}}, {"kelvin", {1, -273.15}}, {"Kelvin", {1, -273.15}},
                      {"degC", {1, 0}}, {"deg_C", {1, 0}}, {"degree_Celsius", {1, 0}}, {"degrees_Celsius", {1, 0}},
                      {"celsius", {1, 0}}, {"Celsius", {1, 0}}, {"C", {1, 0}}, {"deg C", {1, 0}}, {"deg c", {1, 0}}},
                     units, c)) {
                return c;
            }
            break;
        case Quantity::PrecipitationRate:
            // 1 kg m-2 of water is 1 mm, so both share a scale: 0.0001 kg m-2 s-1 gives 8.64 mm
            // day-1. Rates in metres need a further factor of 1000.
            if (Find({{"kg m-2 s-1", {SecondsPerDay, 0}}, {"kg/m2/s", {SecondsPerDay, 0}}, {"mm s-1", {SecondsPerDay, 0}},
                      {"mm/s", {SecondsPerDay, 0}}, {"mm h-1", {24, 0}}, {"mm/h", {24, 0}}, {"mm hr-1", {24, 0}},
                      {"mm/hr", {24, 0}}, {"mm day-1", {1, 0}}, {"mm d-1", {1, 0}}, {"mm/day", {1, 0}}, {"mm/d", {1, 0}},
                      {"kg m-2 day-1", {1, 0}}, {"kg m-2 d-1", {1, 0}}, {"m s-1", {SecondsPerDay * 1000, 0}},
                      {"m/s", {SecondsPerDay * 1000, 0}}, {"m day-1", {1000, 0}}},
                     units, c)) {
                return c;
            }
            break;
        case Quantity::Irradiance:
            // A daily total becomes the mean over 24 hours: 1 MJ m-2 day-1 is 1e6 / 86400, about
            // 11.57 W m-2.
            if (Find({{"W m-2", {1, 0}}, {"W/m2", {1, 0}}, {"W/m^2", {1, 0}}, {"W m-2 s0", {1, 0}},
                      {"kW m-2", {1000, 0}}, {"MJ m-2 day-1", {1e6 / SecondsPerDay, 0}},
                      {"MJ m-2 d-1", {1e6 / SecondsPerDay, 0}}},
                     units, c)) {
                return c;
            }
            break;
        case Quantity::MoleFraction:
            // "1" marks a plain fraction, so 0.0004 becomes 400 ppm.
            if (Find({{"1e-6", {1, 0}}, {"ppm", {1, 0}}, {"ppmv", {1, 0}}, {"umol mol-1", {1, 0}},
                      {"umol/mol", {1, 0}}, {"micromol mol-1", {1, 0}}, {"mol mol-1", {1e6, 0}}, {"1", {1e6, 0}},
                      {"mol/mol", {1e6, 0}}},
                     units, c)) {
                return c;
            }
            break;
    }
    // Every failed lookup ends here, so an unknown unit is reported rather than taken as already
    // converted.
    return std::nullopt;
}

const char* AcceptedUnits(Quantity quantity) {
    switch (quantity) {
        case Quantity::Temperature: return "K or degC";
        case Quantity::PrecipitationRate: return "kg m-2 s-1, mm s-1, mm h-1, mm day-1 or m s-1";
        case Quantity::Irradiance: return "W m-2, kW m-2 or MJ m-2 day-1";
        case Quantity::MoleFraction: return "1e-6, ppm, umol mol-1 or mol mol-1";
    }
    return "";
}

}  // namespace fex::site

/*
 * Two fixed tables translate the model's unit texts and series symbols into CF terms, and small
 * tests judge a unit text or a date. Each lookup scans its table for an exact, case-sensitive
 * match and returns a copy of the text found, or nothing. No number is converted here and the
 * writer puts series values out unchanged, so a pair may only join units of the same size. The
 * tables are constant and no function keeps state, so calls may come in any order.
 */
#include "cfexport/cf_vocabulary.h"

#include <array>
#include <string_view>
#include <utility>

namespace fex::cf {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// A millimetre of water over a square metre is a kilogram: the water states and fluxes go
// out in kg m-2, the units of the CF water names, so no reader needs a density.
constexpr std::array kUnits{
    Pair{"g C m-2 ground", "g m-2"},
    Pair{"g N m-2 ground", "g m-2"},
    Pair{"g C m-2", "g m-2"},
    Pair{"g N m-2", "g m-2"},
    Pair{"g C m-2 leaf", "g m-2"},
    Pair{"g C m-2 day-1", "g m-2 day-1"},
    Pair{"g N m-2 day-1", "g m-2 day-1"},
    Pair{"g C m-2 yr-1", "g m-2"},
    Pair{"g N m-2 yr-1", "g m-2"},
    Pair{"mm H2O", "kg m-2"},
    Pair{"mm H2O day-1", "kg m-2 day-1"},
    Pair{"mm H2O yr-1", "kg m-2"},
    Pair{"m2 leaf m-2 grd", "1"},
    Pair{"m2 leaf m-2 ground", "1"},
    Pair{"day number", "1"},
    Pair{"Julian day", "1"},
    Pair{"Julian Day", "1"},
    Pair{"degree C day", "K day"},
    Pair{"oC day", "K day"},
    Pair{"oC", "degC"},
    Pair{"oC-1", "K-1"},
    Pair{"g C g-1 N", "g g-1"},
    Pair{"g C g-1 N day-1", "g g-1 day-1"},
    Pair{"unitless", "1"},
    Pair{"fraction", "1"},
    Pair{"empirical relationship", "1"},
    Pair{"", "1"},
    Pair{"day-1", "day-1"},
    Pair{"days", "day"},
    Pair{"hours", "h"},
    Pair{"umol N L-1 H2O", "umol L-1"},
    Pair{"MPa", "MPa"},
    Pair{"m H2O sec-1", "m s-1"},
    Pair{"o/oo", "1e-3"},
    Pair{"ml m-3", "1e-6"},
    Pair{"MJ m-2 day-1", "MJ m-2 day-1"},
    Pair{"gC m3air ml-1 m-2 day-1", "g m3 mL-1 m-2 day-1"},
};

// One row of the standard name table, held as views of string literals; StandardNameOf copies them
// into strings for its caller.
struct NamedSeries {
    std::string_view symbol;
    std::string_view name;
    // Empty where no cell method is to be stated; DefineAttributes then writes no cell_methods
    // attribute.
    std::string_view cellMethods;
};

// Several symbols may share a standard name: Tamax, Tamin and Ta are all air_temperature and
// differ in their cell methods. A symbol may stand here only once, as the lookup stops at the
// first match.
constexpr std::array kStandardNames{
    NamedSeries{"Ca", "mole_fraction_of_carbon_dioxide_in_air", "time: mean"},
    NamedSeries{"Tamax", "air_temperature", "time: maximum"},
    NamedSeries{"Tamin", "air_temperature", "time: minimum"},
    NamedSeries{"Ta", "air_temperature", "time: mean"},
    NamedSeries{"Ts", "soil_temperature", "time: mean"},
    NamedSeries{"Ppt", "precipitation_flux", "time: mean"},
    NamedSeries{"Pptr", "rainfall_flux", "time: mean"},
    NamedSeries{"Ppts", "snowfall_flux", "time: mean"},
    NamedSeries{"II", "surface_downwelling_shortwave_flux_in_air", "time: mean"},
    NamedSeries{"Wr", "mass_content_of_water_in_soil", ""},
    NamedSeries{"Ws", "surface_snow_amount", ""},
    NamedSeries{"Ms", "surface_snow_melt_flux", ""},
    NamedSeries{"ET", "water_evapotranspiration_flux", ""},
    NamedSeries{"LAI", "leaf_area_index", ""},
    NamedSeries{"Ps", "gross_primary_productivity_of_biomass_expressed_as_carbon", ""},
    NamedSeries{"NPP", "net_primary_productivity_of_biomass_expressed_as_carbon", ""},
    NamedSeries{"Rp", "plant_respiration_carbon_flux", ""},
    // The model's soil respiration is the decomposition of litter and soil organic matter.
    NamedSeries{"Rs", "heterotrophic_respiration_carbon_flux", ""},
    NamedSeries{"NEP",
                "surface_net_downward_mass_flux_of_carbon_dioxide_expressed_as_carbon_due_to_all_land_processes_"
                "excluding_anthropogenic_land_use_change",
                ""},
};

bool AllDigits(std::string_view text) {
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // The loop finds nothing wrong with an empty text, so that case is refused here.
    return !text.empty();
}

// Expects text that AllDigits has passed, since any other character would be added in as a false
// digit. The longest text given to it is a four-digit year, so the value stays within 9999 and
// cannot overflow.
int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    return value;
}

}  // namespace

// For the yearly texts the pair drops the year: "g C m-2 yr-1" gives "g m-2", because the value is
// an amount. IsAccumulatedTotal lets the writer say so in the variable's comment.
std::optional<std::string> UdunitsOf(const std::string& modelUnits) {
    for (const auto& [model, udunits] : kUnits) {
        if (model == modelUnits) return std::string(udunits);
    }
    return std::nullopt;
}

// The suffix with its blank is five characters long, so the size test asks for some unit before
// it.
bool IsAccumulatedTotal(const std::string& modelUnits) {
    return modelUnits.size() > 5 && modelUnits.ends_with(" yr-1");
}

std::optional<StandardName> StandardNameOf(const std::string& symbol) {
    for (const auto& entry : kStandardNames) {
        if (entry.symbol == symbol) return StandardName{std::string(entry.name), std::string(entry.cellMethods)};
    }
    return std::nullopt;
}

// The order of the tests matters: the length and dashes fix where the digits stand, AllDigits
// guards Number, and the month is known to be 1 to 12 before it indexes the table. "2023-02-28"
// passes; "2024-02-29" fails, as 29 is more than February's 28, and year 0000 fails too.
bool IsNoLeapDate(const std::string& date) {
    const std::string_view text(date);
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    if (!AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)) || !AllDigits(text.substr(8, 2))) return false;
    constexpr std::array<int, 12> kMonthDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = Number(text.substr(0, 4));
    const int month = Number(text.substr(5, 2));
    const int day = Number(text.substr(8, 2));
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= kMonthDays[static_cast<std::size_t>(month - 1)];
}

}  // namespace fex::cf

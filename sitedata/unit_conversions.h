#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fex::site {

// Mass of carbon in a mole of CO2 (g) and the latent heat of vaporisation of water at
// about 20 degC (J kg-1), the constants of the tower conversions.
inline constexpr double GramsCarbonPerMole = 12.011;
inline constexpr double LatentHeatOfVaporisation = 2.45e6;
inline constexpr double SecondsPerDay = 86400.0;

inline double WattsToMegajoulesPerDay(double w) { return w * SecondsPerDay / 1e6; }
inline double MicromolesCo2ToGramsCarbonPerDay(double umol) { return umol * 1e-6 * GramsCarbonPerMole * SecondsPerDay; }
// 1 kg m-2 of water is 1 mm.
inline double LatentHeatToMillimetresPerDay(double w) { return w * SecondsPerDay / LatentHeatOfVaporisation; }

// What a quantity is measured in, for reading a `units` attribute.
enum class Quantity { Temperature, PrecipitationRate, Irradiance, MoleFraction };

// value_in_model_units = value * scale + offset; `modelUnits` names the result.
struct LinearConversion {
    double scale = 1;
    double offset = 0;
};

// The conversion of `units` (UDUNITS spelling as CF files write it: "K", "degC",
// "kg m-2 s-1", "mm/day", "W m-2", "1e-6", "ppm", ...) of a quantity to the unit the
// converters work in (degC, mm day-1, W m-2, ppm); nullopt for units it does not know
// for that quantity.
std::optional<LinearConversion> ConversionToWorkingUnits(Quantity quantity, std::string_view units);
// The units it accepts, for the message that refuses others.
const char* AcceptedUnits(Quantity quantity);

}  // namespace fex::site

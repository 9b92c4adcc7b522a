#pragma once

#include <string>

namespace fex::site::testing {

// The header lines of a Daymet single-pixel download, then its column line.
inline const char* const DaymetHeader =
    "Latitude: 42.5378  Longitude: -72.1715\n"
    "X & Y on Lambert Conformal Conic: 1929745.03 491695.38\n"
    "Elevation: 342 meters\n"
    "All years; all variables; Daymet Software Version 4.0; Daymet Data Version 4.0.\n"
    "How to cite: synthetic test data\n"
    "\n"
    "year,yday,dayl (s),prcp (mm/day),srad (W/m^2),swe (kg/m^2),tmax (deg c),tmin (deg c),vp (Pa)\n";

// A row of a Daymet file with the given values and a day length of 36000 s.
std::string DaymetRow(int year, int yday, double prcp, double srad, double tmax, double tmin);

}  // namespace fex::site::testing

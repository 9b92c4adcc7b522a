#!/usr/bin/env python3
"""Writes examples/temperate-deciduous.drr, the daily driver file of the example.

Deterministic (fixed seed, own random number generator, no dependencies beyond the
standard library): running it again writes the same file byte for byte.

    python3 examples/make_drivers.py [output-file] [years]

The weather follows the 1991-2020 climate normals of the US National Weather Service
for Worcester, Massachusetts (Worcester Regional Airport, ORH; 42.27 N, 71.88 W,
about 300 m above sea level), the first-order station of the hardwood forests of
central Massachusetts. The figures are the "normal" columns of the station's
published daily climate reports (NWS Boston/Norton, product CLI, "CLIMATE NORMAL
PERIOD 1991 TO 2020"); examples/README.md lists them and explains how the days are
made from them.
"""

import math
import sys

LATITUDE = 42.27  # degrees north, Worcester Regional Airport
YEAR_DAYS = 365
SEED = 20240109

# Daily normal maximum and minimum temperature (deg F) by day of the year, as printed
# in the station's daily climate reports (1991-2020 normals).
TEMPERATURE_NORMALS_F = [
    # (day of year, date, normal max, normal min)
    (8, "Jan 8", 33, 18),
    (18, "Jan 18", 32, 17),
    (40, "Feb 9", 34, 18),
    (44, "Feb 13", 35, 18),
    (61, "Mar 2", 39, 22),
    (65, "Mar 6", 40, 23),
    (71, "Mar 12", 42, 25),
    (155, "Jun 4", 71, 52),
    (187, "Jul 6", 79, 61),
    (225, "Aug 13", 79, 61),
    (232, "Aug 20", 78, 60),
    (285, "Oct 12", 60, 44),
    (286, "Oct 13", 60, 43),
    (293, "Oct 20", 57, 41),
    (335, "Dec 1", 42, 28),
]
# Season normal June to August (the station's seasonal report): mean max, mean min.
SUMMER_NORMAL_F = (77.5, 59.4)

# Normal precipitation since January 1 (inches) at the end of the given day of the year,
# from the same reports. The December total, 4.28 in, is the normal "since Dec 1" on
# January 8 (5.22 in) less the normal "since Jan 1" on that day (0.94 in), so the year
# ends at 44.12 - 0.14 (the normal of Dec 1 itself) + 4.28 = 48.26 in.
CUMULATIVE_PRECIPITATION_IN = [
    (0, 0.0),
    (8, 0.94),
    (18, 2.08),
    (40, 4.52),
    (44, 4.96),
    (61, 7.05),
    (65, 7.57),
    (71, 8.37),
    (155, 19.18),
    (187, 23.55),
    (225, 28.56),
    (232, 29.48),
    (285, 36.99),
    (286, 37.14),
    (293, 38.28),
    (335, 44.12),
    (365, 48.26),
]

CO2 = 410.0  # ml m-3 (ppm), held constant so that the cycle of years is stationary
NH4_DEPOSITION = 0.35  # g N m-2 yr-1, wet and dry
NO3_DEPOSITION = 0.45  # g N m-2 yr-1, wet and dry
DRY_SHARE = 0.5  # share of deposition spread evenly over the days; the rest follows rain

# Weather generator settings.
P_WET_AFTER_DRY = 0.28  # Markov chain of wet days: stationary wet share 0.28/0.73 = 0.38
P_WET_AFTER_WET = 0.55
TEMP_PERSISTENCE = 0.65  # lag-one correlation of the daily temperature anomaly
TEMP_SD_WINTER = 4.5  # deg C, standard deviation of the anomaly in mid-winter
TEMP_SD_SUMMER = 2.5  # deg C, in mid-summer
RANGE_SD = 1.2  # deg C, extra day-to-day noise of the diurnal range
WET_DAY_RANGE_CUT = 3.0  # deg C, a wet day has a smaller diurnal range (max down, min up)
HARGREAVES_K = 0.16  # FAO-56 eq. 50, interior site: Rs = k sqrt(Tmax - Tmin) Ra
SOIL_RESPONSE = 0.12  # per day, relaxation of soil temperature towards air temperature
SOIL_DAMPING = 0.8  # amplitude of the soil response relative to the air
SOIL_FLOOR = 0.3  # deg C: the soil under the snow stays just above freezing

DRIVERS = [
    ("CO2 Atm", "ml m-3"),
    ("Temp. Air Max daily", "oC"),
    ("Temp. Air Min daily", "oC"),
    ("Temp. Soil mean daily", "oC"),
    ("H2O: precip", "mm H2O day-1"),
    ("Incid Shortwave", "MJ m-2 day-1"),
    ("NH4: deposition", "g N m-2 day-1"),
    ("NO3: deposition", "g N m-2 day-1"),
    ("Driver: Fol Litter C", "g C m-2 day-1"),
    ("Driver: Sapwood Litter ", "g C m-2 day-1"),
    ("Driver: Heartwood Litte", "g C m-2 day-1"),
    ("Driver: Root Litter C", "g C m-2 day-1"),
    ("Driver: Fol Litter N", "g N m-2 day-1"),
    ("Driver: Sapwood Litter ", "g N m-2 day-1"),
    ("Driver: Heartwood Litte", "g N m-2 day-1"),
    ("Driver: Root Litter N", "g N m-2 day-1"),
    ("Driver: Soil NH4", "g N m-2"),
    ("Driver: Soil NO3", "g N m-2"),
    ("Driver: N Dep Function", "g N m-2 day-1"),
    ("Driver: N Fixation", "g N m-2 day-1"),
]


class Generator:
    """A small linear congruential generator (64-bit, Knuth's MMIX constants), so that
    the file does not depend on the library's generator."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def uniform(self):
        self.state = (6364136223846793005 * self.state + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return ((self.state >> 11) + 0.5) / float(1 << 53)  # in (0, 1)

    def normal(self):
        u1 = self.uniform()
        u2 = self.uniform()
        return math.sqrt(-2.0 * math.log(u1)) * math.cos(2.0 * math.pi * u2)


def f_to_c(f):
    return (f - 32.0) * 5.0 / 9.0


def fit_annual_cycle(points):
    """Least-squares fit of c0 + two harmonics of the year to (day, value) points."""

    def basis(day):
        w = 2.0 * math.pi * (day - 0.5) / YEAR_DAYS
        return [1.0, math.cos(w), math.sin(w), math.cos(2 * w), math.sin(2 * w)]

    n = 5
    a = [[0.0] * n for _ in range(n)]
    b = [0.0] * n
    for day, value, weight in points:
        phi = basis(day)
        for i in range(n):
            b[i] += weight * phi[i] * value
            for j in range(n):
                a[i][j] += weight * phi[i] * phi[j]
    # Gaussian elimination with partial pivoting.
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        b[col], b[pivot] = b[pivot], b[col]
        for r in range(col + 1, n):
            f = a[r][col] / a[col][col]
            for c in range(col, n):
                a[r][c] -= f * a[col][c]
            b[r] -= f * b[col]
    coef = [0.0] * n
    for r in range(n - 1, -1, -1):
        coef[r] = (b[r] - sum(a[r][c] * coef[c] for c in range(r + 1, n))) / a[r][r]
    return lambda day: sum(c * p for c, p in zip(coef, basis(day)))


def normal_cycles():
    # The summer season normal enters as one point per month in the middle of June, July
    # and August, each carrying the season's mean with the weight of one report.
    max_points = [(d, f_to_c(tx), 1.0) for d, _, tx, _ in TEMPERATURE_NORMALS_F]
    min_points = [(d, f_to_c(tn), 1.0) for d, _, _, tn in TEMPERATURE_NORMALS_F]
    for d in (166, 196, 227):
        max_points.append((d, f_to_c(SUMMER_NORMAL_F[0]), 1.0 / 3.0))
        min_points.append((d, f_to_c(SUMMER_NORMAL_F[1]), 1.0 / 3.0))
    return fit_annual_cycle(max_points), fit_annual_cycle(min_points)


def normal_precipitation_mm(day):
    """Normal precipitation of one day of the year (mm): the slope of the cumulative
    normal curve, linear between the published points."""
    pts = CUMULATIVE_PRECIPITATION_IN
    for (d0, c0), (d1, c1) in zip(pts, pts[1:]):
        if d0 < day <= d1:
            return (c1 - c0) / (d1 - d0) * 25.4
    raise ValueError(day)


def extraterrestrial_radiation(day):
    """Daily extraterrestrial shortwave radiation (MJ m-2 day-1), FAO-56 eq. 21."""
    phi = math.radians(LATITUDE)
    dr = 1.0 + 0.033 * math.cos(2.0 * math.pi * day / 365.0)
    delta = 0.409 * math.sin(2.0 * math.pi * day / 365.0 - 1.39)
    ws = math.acos(-math.tan(phi) * math.tan(delta))
    return 24.0 * 60.0 / math.pi * 0.0820 * dr * (
        ws * math.sin(phi) * math.sin(delta) + math.cos(phi) * math.cos(delta) * math.sin(ws))


def make_days(years):
    rng = Generator(SEED)
    tmax_normal, tmin_normal = normal_cycles()
    wet_share = P_WET_AFTER_DRY / (1.0 - P_WET_AFTER_WET + P_WET_AFTER_DRY)
    days = []
    anomaly = 0.0
    wet = False
    soil = None
    for n in range(years * YEAR_DAYS):
        doy = n % YEAR_DAYS + 1
        # Temperature anomaly: AR(1), larger in winter than in summer.
        season = 0.5 * (1.0 + math.cos(2.0 * math.pi * (doy - 15) / YEAR_DAYS))  # 1 mid-Jan
        sd = TEMP_SD_SUMMER + (TEMP_SD_WINTER - TEMP_SD_SUMMER) * season
        anomaly = TEMP_PERSISTENCE * anomaly + math.sqrt(1.0 - TEMP_PERSISTENCE ** 2) * sd * rng.normal()
        # Wet or dry day, then the amount (exponential, mean so that the long-run mean is
        # the normal of the day).
        p = P_WET_AFTER_WET if wet else P_WET_AFTER_DRY
        wet = rng.uniform() < p
        amount_draw = -math.log(rng.uniform())
        ppt = amount_draw * normal_precipitation_mm(doy) / wet_share if wet else 0.0
        # Diurnal range: smaller on wet days; the shift is centred so that the long-run
        # means stay those of the normals.
        cut = WET_DAY_RANGE_CUT * ((1.0 - wet_share) if wet else -wet_share)
        range_noise = RANGE_SD * rng.normal()
        tmax = tmax_normal(doy) + anomaly - 0.5 * cut + 0.5 * range_noise
        tmin = tmin_normal(doy) + anomaly + 0.5 * cut - 0.5 * range_noise
        if tmax < tmin + 1.0:
            mid = 0.5 * (tmax + tmin)
            tmax, tmin = mid + 0.5, mid - 0.5
        tmean = 0.5 * (tmax + tmin)
        # Soil: damped, lagged air temperature, never below the floor.
        annual_mean = 0.5 * (tmax_normal(doy) + tmin_normal(doy))
        if soil is None:
            soil = max(SOIL_FLOOR, annual_mean)
        target = max(SOIL_FLOOR, SOIL_DAMPING * tmean + (1.0 - SOIL_DAMPING) * 8.0)
        soil = max(SOIL_FLOOR, soil + SOIL_RESPONSE * (target - soil))
        # Shortwave: Hargreaves-Samani from the day's range, below the clear-sky limit.
        ra = extraterrestrial_radiation(doy)
        rs = HARGREAVES_K * math.sqrt(tmax - tmin) * ra
        rs = min(rs, 0.75 * ra)
        days.append({"doy": doy, "tmax": tmax, "tmin": tmin, "ts": soil, "ppt": ppt, "ii": rs})

    # Scale the rain of each calendar month so that the mean monthly totals over the whole
    # file equal the normals exactly (the day-to-day pattern is kept).
    month_ends = [31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365]

    def month_of(doy):
        return next(i for i, e in enumerate(month_ends) if doy <= e)

    normal_month = [0.0] * 12
    for doy in range(1, YEAR_DAYS + 1):
        normal_month[month_of(doy)] += normal_precipitation_mm(doy)
    made_month = [0.0] * 12
    for d in days:
        made_month[month_of(d["doy"])] += d["ppt"] / years
    for d in days:
        m = month_of(d["doy"])
        d["ppt"] *= normal_month[m] / made_month[m]

    # Nitrogen deposition: half spread evenly, half in proportion to the rain.
    total_ppt = sum(d["ppt"] for d in days)
    for d in days:
        wet_part = d["ppt"] / total_ppt * years
        d["dnh4"] = NH4_DEPOSITION * (DRY_SHARE / YEAR_DAYS + (1.0 - DRY_SHARE) * wet_part)
        d["dno3"] = NO3_DEPOSITION * (DRY_SHARE / YEAR_DAYS + (1.0 - DRY_SHARE) * wet_part)
    return days, normal_month


def sci(value):
    """'%-25.13e' as the file layer renders it: 13 significant digits, E, sign, at least
    three exponent digits, filled to 25 characters."""
    text = "%.12E" % value
    mantissa, exponent = text.split("E")
    sign = exponent[0]
    digits = exponent[1:].lstrip("0") or "0"
    return "%-25s" % (mantissa + "E" + sign + digits.rjust(3, "0"))


def text(value):
    return "%-25.25s" % value


def write_file(path, days):
    lines = [
        "".join(field + " " for field in [text("Time")] + [text(name) for name, _ in DRIVERS]),
        "".join(field + " " for field in [text("days")] + [text(units) for _, units in DRIVERS]),
    ]
    for i, d in enumerate(days):
        values = [CO2, d["tmax"], d["tmin"], d["ts"], d["ppt"], d["ii"], d["dnh4"], d["dno3"],
                  -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0,  # litter: model formulas
                  0.0, 0.0,  # soil NH4 and NO3 drivers: not used by the equations
                  -1.0,  # DDNH4 = -1: the NH4 deposition of this file is in force
                  -1.0]  # DUnfix = -1: the model's own fixation formula is in force
        lines.append("".join(field + " " for field in [sci(float(i + 1))] + [sci(v) for v in values]))
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "temperate-deciduous.drr"
    years = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    days, normal_month = make_days(years)
    write_file(path, days)
    tmax_normal, tmin_normal = normal_cycles()
    print("normal monthly precipitation (mm):", " ".join("%.1f" % m for m in normal_month),
          "year %.1f" % sum(normal_month))
    mids = [16, 45, 75, 105, 136, 166, 197, 228, 258, 289, 319, 350]
    print("fitted normal max (C):", " ".join("%.1f" % tmax_normal(d) for d in mids))
    print("fitted normal min (C):", " ".join("%.1f" % tmin_normal(d) for d in mids))
    wet = sum(1 for d in days if d["ppt"] > 0.254) / years
    print("days with at least 0.01 in per year: %.0f" % wet)
    print("mean shortwave (MJ m-2 day-1): %.1f" % (sum(d["ii"] for d in days) / len(days)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the synthetic site of examples/site: two years (2019 and the leap year 2020) of

  daymet_site.csv       daily weather as a Daymet single-pixel CSV download
  tower_halfhourly.csv  half-hourly tower data in the FLUXNET format (FULLSET variables)

for one made-up deciduous forest at 42.54 N, 72.17 W, 340 m. Nothing is measured: the
weather is a seasonal cycle with random day-to-day anomalies and showers, the fluxes a
light- and temperature-driven canopy. Deterministic (fixed seed, the standard library only): running it again writes
the same files byte for byte.

    python3 examples/site/make_site_data.py [output-folder]
"""

import datetime
import math
import os
import random
import sys

LATITUDE = 42.54
LONGITUDE = -72.17
ELEVATION = 340
YEARS = (2019, 2020)
SEED = 20261218
MISSING = -9999


def is_leap(year):
    return year % 4 == 0 and (year % 100 != 0 or year % 400 == 0)


def day_length_seconds(doy):
    """Astronomical day length at the site (s), as Daymet's dayl."""
    decl = 0.409 * math.sin(2 * math.pi * doy / 365 - 1.39)
    x = -math.tan(math.radians(LATITUDE)) * math.tan(decl)
    return 24 / math.pi * math.acos(max(-1.0, min(1.0, x))) * 3600


def extraterrestrial_mj(doy):
    """Daily extraterrestrial shortwave (MJ m-2 day-1), FAO-56 eq. 21."""
    phi = math.radians(LATITUDE)
    dr = 1 + 0.033 * math.cos(2 * math.pi * doy / 365)
    decl = 0.409 * math.sin(2 * math.pi * doy / 365 - 1.39)
    ws = math.acos(max(-1.0, min(1.0, -math.tan(phi) * math.tan(decl))))
    return 24 * 60 / math.pi * 0.082 * dr * (ws * math.sin(phi) * math.sin(decl) + math.cos(phi) * math.cos(decl) * math.sin(ws))


def daily_weather(rng):
    days = []
    anomaly = 0.0
    wet = False
    for year in YEARS:
        for doy in range(1, (366 if is_leap(year) else 365) + 1):
            season = math.cos(2 * math.pi * (doy - 200) / 365)
            anomaly = 0.7 * anomaly + rng.gauss(0, 2.2)
            wet = rng.random() < (0.55 if wet else 0.28)
            rain = rng.gammavariate(0.8, 9.0) if wet else 0.0
            clearness = (0.35 if wet else 0.62) + rng.gauss(0, 0.05)
            mean = 8.0 + 12.5 * season + anomaly - (1.5 if wet else 0.0)
            spread = 10.5 + 1.5 * season - (4.0 if wet else 0.0)
            days.append({
                "year": year, "doy": doy, "tmax": mean + spread / 2, "tmin": mean - spread / 2,
                "rain": rain, "sw": max(1.0, clearness * extraterrestrial_mj(doy)),
            })
    return days


def leaf_area(doy):
    """Canopy activity from 0 (leafless) to 1: leaf-out in May, fall in October."""
    up = 1 / (1 + math.exp(-(doy - 140) / 6))
    down = 1 / (1 + math.exp((doy - 285) / 8))
    return up * down


def write_daymet(days, path, rng):
    lines = [
        "Latitude: %.4f  Longitude: %.4f" % (LATITUDE, LONGITUDE),
        "X & Y on Lambert Conformal Conic: 1929745.03 491695.38",
        "Elevation: %d meters" % ELEVATION,
        "All years; all variables; Daymet Software Version 4.0; Daymet Data Version 4.0.",
        "How to cite: synthetic data of examples/site/make_site_data.py, not a Daymet product",
        "",
        "year,yday,dayl (s),prcp (mm/day),srad (W/m^2),swe (kg/m^2),tmax (deg c),tmin (deg c),vp (Pa)",
    ]
    swe = 0.0
    for d in days:
        # Daymet's years have 365 days: in a leap year December 31 is left out.
        if d["doy"] == 366:
            continue
        dayl = day_length_seconds(d["doy"])
        srad = d["sw"] * 1e6 / dayl
        tmean = (d["tmax"] + d["tmin"]) / 2
        swe = max(0.0, swe + (d["rain"] if tmean < 0 else 0) - max(0.0, tmean) * 3)
        vp = 610.8 * math.exp(17.27 * d["tmin"] / (d["tmin"] + 237.3))
        lines.append("%d,%d,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f" % (
            d["year"], d["doy"], dayl, d["rain"], srad, swe, d["tmax"], d["tmin"], vp))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_tower(days, path, rng):
    header = ["TIMESTAMP_START", "TIMESTAMP_END", "TA_F", "SW_IN_F", "P_F", "TS_F_MDS_1", "CO2_F_MDS",
              "NEE_VUT_REF", "NEE_VUT_REF_QC", "NEE_VUT_USTAR50_RANDUNC", "GPP_NT_VUT_REF", "RECO_NT_VUT_REF",
              "LE_F_MDS", "LE_F_MDS_QC", "LE_RANDUNC"]
    out = [",".join(header)]
    soil = 5.0
    start = datetime.datetime(YEARS[0], 1, 1)
    # One day of 2019 whose air temperature record fails for ten hours: too few valid rows,
    # so the converter fills the day from its neighbours.
    broken_day = 95
    for index, d in enumerate(days):
        tmean = (d["tmax"] + d["tmin"]) / 2
        soil += (tmean - soil) / 10
        lai = leaf_area(d["doy"])
        dayl_h = day_length_seconds(d["doy"]) / 3600
        sunrise = 12 - dayl_h / 2
        # Daylight shape whose integral over the day gives the daily shortwave.
        shape = [max(0.0, math.sin(math.pi * ((h + 0.25) / 2 - sunrise) / dayl_h)) if sunrise <= (h + 0.25) / 2 <= 24 - sunrise else 0.0
                 for h in range(48)]
        total = sum(shape) * 1800 or 1.0
        showers = set(rng.sample(range(48), min(48, 2 + int(d["rain"] / 4)))) if d["rain"] > 0 else set()
        for h in range(48):
            t0 = start + datetime.timedelta(minutes=index * 1440 + h * 30)
            t1 = t0 + datetime.timedelta(minutes=30)
            hour = (h + 0.5) / 2
            ta = tmean + (d["tmax"] - d["tmin"]) / 2 * math.cos(2 * math.pi * (hour - 15) / 24)
            sw = d["sw"] * 1e6 * shape[h] / total
            p = d["rain"] / len(showers) if h in showers else 0.0
            ts = soil + 0.6 * math.cos(2 * math.pi * (hour - 18) / 24)
            co2 = 412 + 8 * math.cos(2 * math.pi * (hour - 5) / 24) * (0.3 + lai)
            par = sw * 2.1
            gpp = lai * 22 * par / (par + 700) * max(0.0, min(1.0, (ta - 2) / 12)) if sw > 0 else 0.0
            reco = 2.2 * 2.0 ** ((ts - 10) / 10)
            noise = rng.gauss(0, 0.6)
            nee = reco - gpp + noise
            qc = 0 if rng.random() < 0.7 else rng.choices([1, 2, 3], weights=[0.6, 0.3, 0.1])[0]
            le = max(-20.0, 0.35 * sw * (0.3 + 0.7 * lai) + rng.gauss(0, 8))
            le_qc = 0 if rng.random() < 0.75 else 1
            ta_text = "%.2f" % ta
            if d["year"] == YEARS[0] and d["doy"] == broken_day and 20 <= h < 40:
                ta_text = str(MISSING)
            out.append("%s,%s,%s,%.1f,%.3f,%.2f,%.1f,%.3f,%d,%.3f,%.3f,%.3f,%.1f,%d,%.1f" % (
                t0.strftime("%Y%m%d%H%M"), t1.strftime("%Y%m%d%H%M"),
                ta_text, sw, p, ts, co2, nee, qc, 0.5 + 0.15 * abs(nee), gpp, reco, le, le_qc, 6 + 0.1 * abs(le)))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(SEED)
    days = daily_weather(rng)
    write_daymet(days, os.path.join(folder, "daymet_site.csv"), rng)
    write_tower(days, os.path.join(folder, "tower_halfhourly.csv"), rng)


if __name__ == "__main__":
    main()

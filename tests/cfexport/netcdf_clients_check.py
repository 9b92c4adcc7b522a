"""Checks the netCDF files of netcdf_clients_test.sh with xarray, udunits2 and the inputs."""
import csv
import datetime
import hashlib
import math
import os
import subprocess
import sys

import cftime
import numpy as np
import xarray as xr

work = sys.argv[1]
daymet_file = sys.argv[2]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def convertible(units, canonical):
    result = subprocess.run(["udunits2", "-H", units, "-W", canonical], capture_output=True, text=True)
    return result.returncode == 0 and "not convertible" not in result.stderr + result.stdout


def sha256(name):
    with open(os.path.join(work, name), "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def fixed_width_rows(name):
    with open(os.path.join(work, name)) as f:
        lines = f.read().splitlines()[2:]
    return [[float(field) for field in line.split()] for line in lines if line.strip()]


# The canonical units of the CF standard names the export uses.
CANONICAL = {
    "gross_primary_productivity_of_biomass_expressed_as_carbon": "kg m-2 s-1",
    "net_primary_productivity_of_biomass_expressed_as_carbon": "kg m-2 s-1",
    "plant_respiration_carbon_flux": "kg m-2 s-1",
    "heterotrophic_respiration_carbon_flux": "kg m-2 s-1",
    "surface_net_downward_mass_flux_of_carbon_dioxide_expressed_as_carbon_due_to_all_land_processes_"
    "excluding_anthropogenic_land_use_change": "kg m-2 s-1",
    "water_evapotranspiration_flux": "kg m-2 s-1",
    "leaf_area_index": "1",
    "mass_content_of_water_in_soil": "kg m-2",
    "surface_snow_amount": "kg m-2",
    "surface_snow_melt_flux": "kg m-2 s-1",
    "air_temperature": "K",
    "soil_temperature": "K",
    "precipitation_flux": "kg m-2 s-1",
    "rainfall_flux": "kg m-2 s-1",
    "snowfall_flux": "kg m-2 s-1",
    "surface_downwelling_shortwave_flux_in_air": "W m-2",
    "mole_fraction_of_carbon_dioxide_in_air": "1",
}

run = xr.open_dataset(os.path.join(work, "run.nc"), use_cftime=True)
times = run["time"].values
check(isinstance(times[0], cftime.DatetimeNoLeap), f"time decodes as {type(times[0])}, not the noleap calendar")
# The row labelled day t is that day: day 1 is the start date, day 366, a year of 365 days
# later, the next New Year; the initial states, labelled 0, are the end of the day before.
check(times[0] == cftime.DatetimeNoLeap(2000, 12, 31), f"initial states at {times[0]}")
check(times[1] == cftime.DatetimeNoLeap(2001, 1, 1), f"day 1 at {times[1]}")
check(times[366] == cftime.DatetimeNoLeap(2002, 1, 1), f"day 366 at {times[366]}")
check(times[-1] == cftime.DatetimeNoLeap(2002, 12, 31), f"day 730 at {times[-1]}")

for symbol, standard in [("Ps", "gross_primary_productivity_of_biomass_expressed_as_carbon"),
                         ("NPP", "net_primary_productivity_of_biomass_expressed_as_carbon"),
                         ("Rp", "plant_respiration_carbon_flux"), ("Rs", "heterotrophic_respiration_carbon_flux"),
                         ("ET", "water_evapotranspiration_flux"), ("LAI", "leaf_area_index"),
                         ("Wr", "mass_content_of_water_in_soil"), ("Ws", "surface_snow_amount")]:
    found = list(run.filter_by_attrs(standard_name=standard).data_vars)
    check(symbol in found, f"{standard} finds {found}, not {symbol}")

for name, variable in run.data_vars.items():
    units = variable.attrs.get("units")
    check(units is not None, f"{name} has no units")
    if units is None:
        continue
    check(convertible(units, units), f"udunits2 does not read the units of {name}: {units}")
    standard = variable.attrs.get("standard_name")
    if standard in CANONICAL and name not in ("lat", "lon"):
        check(convertible(units, CANONICAL[standard]), f"{name}: {units} does not convert to {CANONICAL[standard]}")

check(run.attrs["parameter_file_sha256"] == sha256("temperate-deciduous.par"), "parameter file digest")
check(run.attrs["driver_file_sha256"] == sha256("temperate-deciduous.drr"), "driver file digest")
check(float(run["lat"]) == 42.27 and float(run["lon"]) == -71.80, "site coordinates")
check(str(run["site"].values) == "Worcester example", f"site {run['site'].values}")

# Every column as the output file gives it (13 significant digits), bit for bit.
output = np.array(fixed_width_rows("run.out"))
symbols = [v for v in run.data_vars if "model_symbol" in run[v].attrs]
check(len(symbols) == output.shape[1] - 1, f"{len(symbols)} variables for {output.shape[1] - 1} columns")
for k, name in enumerate(symbols, start=1):
    if not np.array_equal(run[name].values, output[:, k]):
        check(False, f"{name} differs from the output file")

# The drivers went from the driver file through the run into the file: the same to 13 digits.
drivers = {int(row[0]): row[1:] for row in fixed_width_rows("temperate-deciduous.drr")}
for k, name in enumerate(["Ca", "Tamax", "Tamin", "Ts", "Ppt", "II"]):
    values = run[name].values
    for day in range(1, 731):
        expected = drivers[day][k]
        got = values[day]
        if not math.isclose(got, expected, rel_tol=1e-12, abs_tol=1e-300):
            check(False, f"{name} day {day}: {got!r} in the file, {expected!r} in the driver file")
            break

# Daymet's own days land on their dates: each tmax and tmin of the download is the value
# of that date in the file (February 29 is dropped, Daymet has no December 31 of 2020).
site = xr.open_dataset(os.path.join(work, "site.nc"), use_cftime=True)
check(site["time"].encoding["units"] == "days since 2019-01-01 00:00:00", f"site time units {site['time'].encoding['units']}")
check(abs(float(site["lat"]) - 42.5378) < 0.01, f"site latitude {float(site['lat'])}")
site_days = {t: k for k, t in enumerate(site["time"].values)}
compared = 0
with open(daymet_file) as f:
    lines = f.read().splitlines()
start = next(i for i, line in enumerate(lines) if line.startswith("year,yday"))
for line in lines[start + 1:]:
    fields = line.split(",")
    if len(fields) < 8:
        continue
    year, yday = int(fields[0]), int(fields[1])
    date = datetime.date(year, 1, 1) + datetime.timedelta(days=yday - 1)
    if date.month == 2 and date.day == 29:
        continue
    k = site_days.get(cftime.DatetimeNoLeap(date.year, date.month, date.day))
    if k is None:
        check(False, f"no time of {date}")
        break
    for name, column in (("Tamax", 6), ("Tamin", 7)):
        expected = float(fields[column])
        got = float(site[name].values[k])
        if not math.isclose(got, expected, rel_tol=1e-12, abs_tol=1e-12):
            check(False, f"{name} on {date}: {got!r} in the file, {expected!r} in the Daymet download")
    compared += 1
check(compared == 729, f"{compared} Daymet days compared")

ens = xr.open_dataset(os.path.join(work, "quantiles.nc"), use_cftime=True)
check(ens["Cf"].dims == ("time", "quantile"), f"Cf dims {ens['Cf'].dims}")
check(list(ens["quantile"].values) == [0.05, 0.25, 0.5, 0.75, 0.95], f"quantiles {ens['quantile'].values}")
check(isinstance(ens["time"].values[0], cftime.DatetimeNoLeap), "ensemble time calendar")
with open(os.path.join(work, "results", "quantiles.csv")) as f:
    rows = [r for r in csv.DictReader(f) if r["variable"] == "Wr"]
check(len(rows) == ens.sizes["time"], f"{len(rows)} Wr rows, {ens.sizes['time']} times")
for t, row in enumerate(rows):
    median = float(ens["Wr"].sel(quantile=0.5).values[t])
    if median != float(row["q50"]) or float(ens["Wr_mean"].values[t]) != float(row["mean"]):
        check(False, f"Wr at {row['time']}: {median} against {row['q50']}")
        break
    if int(ens["Wr_members"].values[t]) != int(row["members"]):
        check(False, f"Wr members at {row['time']}")
        break
check(ens["Wr"].attrs.get("standard_name") == "mass_content_of_water_in_soil", "ensemble standard name")
check(ens.attrs["driver_file_sha256"] == sha256("temperate-deciduous.drr"), "ensemble driver file digest")

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)

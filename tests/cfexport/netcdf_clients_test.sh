#!/bin/sh
# What the programs write, opened by the clients a user opens it with: ncdump and xarray.
# The example runs two years with the annual reset, goes out as netCDF, and so do a run on
# the site example's Daymet weather and a four-member ensemble's quantiles.csv.
#   netcdf_clients_test.sh FEXRUN FEXEXP FEXDATA SOURCE_DIR
set -e
fexrun=$1; fexexp=$2; fexdata=$3; source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source/examples/temperate-deciduous.par" "$source/examples/temperate-deciduous.drr" .

"$fexrun" --par temperate-deciduous.par --drivers temperate-deciduous.drr --output run.out \
          --start 1 --stop 730 --reset-states 365 --quiet
"$fexdata" netcdf run.out --output run.nc --start 2001-01-01 --par temperate-deciduous.par \
           --drivers temperate-deciduous.drr --site "Worcester example" --latitude 42.27 --longitude -71.80

ncdump -h run.nc > header.txt
for line in 'time:calendar = "noleap"' 'time:units = "days since 2001-01-01 00:00:00"' \
            ':Conventions = "CF-1.8"' 'Ps:standard_name = "gross_primary_productivity_of_biomass_expressed_as_carbon"' \
            'double Cf(time)'; do
  grep -qF "$line" header.txt || { echo "ncdump -h shows no $line"; cat header.txt; exit 1; }
done

cat > study.toml <<TOML
[model]
parameters = "temperate-deciduous.par"
drivers = "temperate-deciduous.drr"
[run]
start = 1
stop = 40
[[parameter]]
symbol = "aNf"
min = 1.2
max = 1.8
[outputs]
variables = ["Cf", "Wr"]
[method]
kind = "ensemble"
samples = 4
seed = 3
TOML
# The site example's Daymet weather through a driver file and a run: its record gives the
# export its start date and site.
"$fexdata" drivers --from daymet "$source/examples/site/daymet_site.csv" --output site.drr --co2 410 \
           --soil-temperature-from air > /dev/null
"$fexrun" --par temperate-deciduous.par --drivers site.drr --output site.out --start 1 --stop 730 \
          --reset-states 365 --quiet
"$fexdata" netcdf site.out --output site.nc --par temperate-deciduous.par --drivers site.drr

"$fexexp" study.toml --results results --threads 2 --quiet
"$fexdata" netcdf results --output quantiles.nc --start 2001-01-01

# The Debian interpreter, which has the Debian packages xarray and netCDF4.
/usr/bin/python3 "$source/tests/cfexport/netcdf_clients_check.py" "$work" "$source/examples/site/daymet_site.csv"

#!/bin/sh
# The studies run under mpirun on three ranks (two running members) end with the same
# files, byte for byte, as on one thread of one process.
# Arguments: mpirun, the fexexp program, the source folder (for the example forest).
set -eu
mpirun=$1
fexexp=$2
examples=$3/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch="$mpirun --oversubscribe -np 3"
if [ "$(id -u)" -eq 0 ]; then launch="$launch --allow-run-as-root"; fi

for method in ensemble sobol calibrate mcmc; do
  cat > "$work/$method.toml" <<END
[model]
parameters = "$examples/temperate-deciduous.par"
drivers = "$examples/temperate-deciduous.drr"

[run]
start = 1
stop = 365
reset-states = 365
output-step = 7

[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0

[[parameter]]
symbol = "aNf"
min = 1.0
max = 2.0
distribution = "log-uniform"

[observations]
file = "$examples/observed.csv"

[objective]
kind = "loglik"
variables = ["NepT", "Wr"]

[outputs]
variables = ["NepT", "Cf"]

[method]
kind = "$method"
samples = 6
max-evaluations = 24
chains = 3
END
  "$fexexp" "$work/$method.toml" --results "$work/$method-local" --threads 1 --quiet
  $launch "$fexexp" "$work/$method.toml" --results "$work/$method-mpi" --quiet
  grep -q '"ran_on": "3 MPI ranks' "$work/$method-mpi/study.json" || { echo "$method: did not run on the ranks"; exit 1; }
  for file in "$work/$method-local"/*; do
    name=$(basename "$file")
    case $name in study.json|member_series.bin) continue ;; esac
    if ! cmp -s "$file" "$work/$method-mpi/$name"; then
      echo "$method: $name differs between one thread and three MPI ranks"
      exit 1
    fi
  done
  echo "$method: the same files on one thread and on three MPI ranks"
done

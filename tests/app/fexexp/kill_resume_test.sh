#!/bin/sh
# A study killed (SIGKILL, no chance to tidy up) while its members run, then carried on
# with --resume, ends with the same files as the study run without a stop: the folder's
# lock, which refuses a second study while the first runs, went with the killed process.
# Arguments: the fexexp program, the source folder (for the example forest).
set -eu
fexexp=$1
examples=$2/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

study() {  # method body
  cat > "$work/$1.toml" <<END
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

[observations]
file = "$examples/observed.csv"

[objective]
kind = "wss"
variables = ["NepT", "Wr"]

[outputs]
variables = ["NepT"]

$2
END
}

study ensemble '[method]
kind = "ensemble"
samples = 60'
study calibrate '[method]
kind = "calibrate"
algorithm = "neldermead"
max-evaluations = 60'
study mcmc '[method]
kind = "mcmc"
chains = 3
max-evaluations = 60'

for method in ensemble calibrate mcmc; do
  "$fexexp" "$work/$method.toml" --results "$work/$method-whole" --quiet --threads 2
  "$fexexp" "$work/$method.toml" --results "$work/$method-killed" --quiet --threads 2 &
  pid=$!
  tries=0
  while [ "$(cat "$work/$method-killed/members.csv" 2>/dev/null | wc -l)" -lt 20 ]; do
    tries=$((tries + 1))
    if [ $tries -gt 2000 ]; then echo "$method: no members on record"; kill -9 $pid; exit 1; fi
    sleep 0.01
  done
  # A second study on the folder while the first writes it is refused, fresh or carried on.
  for second in "" --resume; do
    status=0
    "$fexexp" "$work/$method.toml" --results "$work/$method-killed" --quiet $second 2> "$work/second.err" || status=$?
    if kill -0 $pid 2>/dev/null; then
      if [ $status -ne 2 ] || ! grep -q "is in use by another study" "$work/second.err"; then
        echo "$method: a second study ${second:-(fresh)} on the folder in use ended with $status:"; cat "$work/second.err"
        kill -9 $pid; exit 1
      fi
    fi
  done
  kill -9 $pid
  wait $pid 2>/dev/null || true
  lines=$(wc -l < "$work/$method-killed/members.csv")
  if [ "$lines" -ge 61 ]; then echo "$method: finished before the kill"; exit 1; fi
  "$fexexp" "$work/$method.toml" --results "$work/$method-killed" --quiet --resume
  for file in "$work/$method-whole"/*; do
    name=$(basename "$file")
    case $name in study.json|member_series.bin) continue ;; esac
    if ! cmp -s "$file" "$work/$method-killed/$name"; then
      echo "$method: $name differs after killing at $lines lines and resuming"
      exit 1
    fi
  done
  grep -q '"members_from_record": [1-9]' "$work/$method-killed/study.json" || { echo "$method: nothing from the record"; exit 1; }
  echo "$method: killed with $((lines - 1)) members on record, resumed to the same files"
done

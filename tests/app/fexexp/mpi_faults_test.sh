#!/bin/sh
# Under mpirun on three ranks, a study that loses a rank or its disk ends within a bounded
# time, every rank gone, with the members that ended on record: --resume then carries it
# on to the files of a study that was never stopped. A signal to every rank, as a terminal
# or a batch system sends it, gives the exit status of a local run.
# Arguments: mpirun, the fexexp program, the source folder (for the example forest).
set -eu
mpirun=$1
fexexp=$2
examples=$3/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch="$mpirun --oversubscribe -np 3"
if [ "$(id -u)" -eq 0 ]; then launch="$launch --allow-run-as-root"; fi

cat > "$work/study.toml" <<END
[model]
parameters = "$examples/temperate-deciduous.par"
drivers = "$examples/temperate-deciduous.drr"

[run]
start = 1
stop = 1095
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

[outputs]
variables = ["NepT", "Cf"]

[method]
kind = "ensemble"
samples = 80
END
"$fexexp" "$work/study.toml" --results "$work/whole" --quiet --threads 2

# The pid of the rank $1 of the job writing the results folder $2.
rank_pid() {
  for p in $(pgrep -f -- "--results $2( |\$)" || true); do
    if tr '\0' '\n' < /proc/$p/environ 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$1"; then echo $p; fi
  done
}

lines() { cat "$1/members.csv" 2>/dev/null | wc -l; }

# fault name: what is done to the job once members are on record
check() {
  name=$1; fault=$2; want_status=$3; want_message=$4
  out=$work/$name
  timeout -k 10 120 $launch "$fexexp" "$work/study.toml" --results "$out" --quiet 2> "$work/$name.err" &
  job=$!
  tries=0
  until [ -n "$(rank_pid 0 "$out")" ] && [ -n "$(rank_pid 2 "$out")" ]; do
    tries=$((tries + 1)); [ $tries -lt 3000 ] || { echo "$name: the ranks did not start"; exit 1; }
    sleep 0.01
  done
  if [ "$fault" = disk ]; then
    # Room for a few members' series on rank 0, which alone writes the folder.
    prlimit --pid "$(rank_pid 0 "$out")" --fsize=40000
  fi
  tries=0
  while [ "$(lines "$out")" -lt 4 ]; do
    tries=$((tries + 1)); [ $tries -lt 6000 ] || { echo "$name: no members on record"; kill -9 $job; exit 1; }
    sleep 0.01
  done
  case $fault in
    disk) ;;
    TERM1) kill -TERM "$(rank_pid 1 "$out")" ;;
    KILL1) kill -KILL "$(rank_pid 1 "$out")" ;;
    INTall|TERMall) kill -"${fault%all}" $(rank_pid 0 "$out") $(rank_pid 1 "$out") $(rank_pid 2 "$out") ;;
  esac
  status=0
  wait $job || status=$?
  if [ $status -eq 124 ]; then echo "$name: the job hung"; cat "$work/$name.err"; exit 1; fi
  if [ -n "$want_status" ] && [ $status -ne "$want_status" ]; then
    echo "$name: exit status $status, not $want_status"; cat "$work/$name.err"; exit 1
  fi
  if [ $status -eq 0 ]; then echo "$name: ended with status 0"; exit 1; fi
  if ! grep -qF -- "$want_message" "$work/$name.err"; then
    echo "$name: no message \"$want_message\""; cat "$work/$name.err"; exit 1
  fi
  if [ -n "$(rank_pid 1 "$out")$(rank_pid 2 "$out")" ]; then echo "$name: a worker rank is left running"; exit 1; fi
  kept=$(($(lines "$out") - 1))
  if [ $kept -ge 80 ]; then echo "$name: finished before the fault"; exit 1; fi
  "$fexexp" "$work/study.toml" --results "$out" --quiet --resume --threads 2
  for file in "$work/whole"/*; do
    base=$(basename "$file")
    case $base in study.json|member_series.bin) continue ;; esac
    cmp -s "$file" "$out/$base" || { echo "$name: $base differs after resuming"; exit 1; }
  done
  echo "$name: exit $status with $kept members on record, resumed to the same files"
}

check full-disk disk 1 "cannot write $work/full-disk/member_series.bin"
check worker-sigterm TERM1 1 "rank 1 left the study (SIGTERM)"
check worker-sigkill KILL1 "" "interrupted by SIGTERM"
check sigint INTall 130 "interrupted by SIGINT"
check sigterm TERMall 143 "interrupted by SIGTERM"

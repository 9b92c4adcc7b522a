#!/usr/bin/env bash
# Wall time per member and peak memory of fexexp ensembles of the example forest as the
# members grow: one-year members (or DAYS), five outputs kept daily, the quantiles read
# back from member_series.bin. For each member count: a first run, then a resume of a
# record cut to half its members (a study killed half way), each under /usr/bin/time -v.
# Per member: wall time, and processor time (user and system over all threads), which a
# busy machine disturbs less.
#
# Measured with THREADS=4 on a 15-core machine shared with other builds (load 25-45), so
# the wall times are high and uneven; processor time per member is the steadier figure:
#   members  run     wall_s  wall_ms/member  cpu_ms/member  peak_MB  series_MB
#   1000     first      9.2            9.20           29.4     22.3         17
#   1000     resume     7.5           15.08           35.6     22.2         26
#   10000    first    182.4           18.24           33.1     77.4        168
#   10000    resume   110.7           22.13           33.0     77.8        252
#   100000   first   2135.7           21.36           32.0     89.0       1679
#   100000   resume   497.3            9.95           34.7    127.5       2518
# DAYS=1095 (three years), 20000 members: first 78.8 MB, resume 82.1 MB of peak memory
# (1004 MB of member_series.bin), 68 ms of processor time per member.
#
#   bash bench/study_scale.sh BUILD/app/fexexp [MEMBERS...]   (default 1000 10000 100000)
#   THREADS=4 DAYS=365 WORK=/tmp/fexexp_scale bash bench/study_scale.sh ...
set -euo pipefail

fexexp=$(realpath "$1")
shift
counts=("$@")
((${#counts[@]})) || counts=(1000 10000 100000)
threads=${THREADS:-4}
days=${DAYS:-365}
work=${WORK:-${TMPDIR:-/tmp}/fexexp_scale}
examples=$(realpath "$(dirname "$0")/../examples")

mkdir -p "$work"
printf '%-8s %-7s %8s %15s %14s %9s %10s\n' members run wall_s wall_ms/member cpu_ms/member peak_MB series_MB
for n in "${counts[@]}"; do
  study="$work/scale_$n.toml"
  cat > "$study" <<TOML
[model]
parameters = "$examples/temperate-deciduous.par"
drivers = "$examples/temperate-deciduous.drr"

[run]
start = 1
stop = $days
reset-states = 365

[[parameter]]
symbol = "Womega"
min = 45.0
max = 75.0

[[parameter]]
symbol = "aNf"
min = 1.2
max = 1.8

[[parameter]]
symbol = "mF"
min = 30.0
max = 50.0

[[parameter]]
symbol = "Q10XI"
min = 1.5
max = 3.0

[outputs]
variables = ["Cf", "Cr", "Cs", "Wr", "NepT"]

[method]
kind = "ensemble"
samples = $n
seed = 1
TOML
  results="$work/scale_$n"
  rm -rf "$results"
  for run in first resume; do
    args=("$study" --results "$results" --threads "$threads" --quiet)
    if [ "$run" = resume ]; then
      # Keep the header and the first half of the members, as a kill half way would.
      rm -f "$results/quantiles.csv"
      head -n $((n / 2 + 1)) "$results/members.csv" > "$results/members.half"
      mv "$results/members.half" "$results/members.csv"
      args+=(--resume)
    fi
    log="$work/scale_${n}_$run.time"
    status=0
    /usr/bin/time -v "$fexexp" "${args[@]}" 2> "$log" || status=$?
    # Exit 1 is a study whose failed members the statistics leave out.
    if [ "$status" -gt 1 ]; then
      cat "$log" >&2
      exit "$status"
    fi
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$log")
    peak=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$log")
    series=$(du -m "$results/member_series.bin" | cut -f1)
    ran=$n
    [ "$run" = resume ] && ran=$((n - n / 2))
    cpu=$(awk -F': ' '/(User|System) time/ {s += $2} END {print s}' "$log")
    per=$(awk -v w="$wall" -v m="$ran" 'BEGIN {printf "%.2f", 1000 * w / m}')
    perCpu=$(awk -v c="$cpu" -v m="$ran" 'BEGIN {printf "%.2f", 1000 * c / m}')
    printf '%-8s %-7s %8s %15s %14s %9s %10s\n' "$n" "$run" "$wall" "$per" "$perCpu" "$peak" "$series"
  done
done

#!/usr/bin/env bash
# Fuzzes the file readers: parameter, driver, output and observation files, the study
# file, the member journal, a whole results folder, and the site data readers (daymet,
# fluxnet, cf).
#   bash scripts/fuzz.sh [seconds per reader, default 60] [reader ...]
#   bash scripts/fuzz.sh merge [reader ...]
# The targets are built by CMake (FEX_BUILD_FUZZ) apart from the main build, into
# build-fuzz/. The readers run side by side, each from its seed corpus in
# fuzz/corpus/<reader>/; new inputs collect in build-fuzz/corpus/<reader>/ and anything
# that fails in build-fuzz/findings/<reader>/. The script ends with status 1 when a
# reader produced a finding. "merge" adds the collected inputs that reach new code to
# fuzz/corpus/<reader>/ (libFuzzer's -merge=1 keeps the smallest input for each feature).
# FUZZ_NICE=19 runs the fuzzers at the lowest priority on a shared machine.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=run
seconds=60
if [ "${1:-}" = merge ]; then mode=merge; shift
elif [ -n "${1:-}" ]; then seconds="$1"; shift
fi
readers=("$@")
((${#readers[@]})) || readers=(param driver output observation study journal results daymet fluxnet cf)
out=build-fuzz

if [ -z "${FUZZ_CXX:-}" ]; then bash scripts/install-deps.sh fuzz; fi
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++-14}" \
    -DFEX_BUILD_FUZZ=ON -DFEX_BUILD_UI=OFF -DFEX_BUILD_TESTS=OFF -DFEX_BUILD_BENCH=OFF
fi
targets=()
for reader in "${readers[@]}"; do targets+=("${reader}_reader_fuzz"); done
cmake --build "$out" -j"${FUZZ_BUILD_JOBS:-2}" --target "${targets[@]}"

# Each input is put into a file for the readers; memory-backed files keep that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
run() { nice -n "${FUZZ_NICE:-0}" "$@"; }

if [ "$mode" = merge ]; then
  for reader in "${readers[@]}"; do
    before=$(find "fuzz/corpus/$reader" -type f | wc -l)
    run "$out/fuzz/${reader}_reader_fuzz" -merge=1 -max_len=100000 -timeout=10 -rss_limit_mb=2048 \
      "fuzz/corpus/$reader" "$out/corpus/$reader" >"$out/$reader.merge.log" 2>&1
    after=$(find "fuzz/corpus/$reader" -type f | wc -l)
    echo "$reader: fuzz/corpus/$reader grew from $before to $after inputs"
  done
  exit 0
fi

pids=()
for reader in "${readers[@]}"; do
  mkdir -p "$out/corpus/$reader" "$out/findings/$reader"
  dict=fuzz/$reader.dict
  [ -f "$dict" ] || dict=fuzz/file_tokens.dict
  echo "== fuzzing the $reader reader for $seconds s (log: $out/$reader.log)"
  run "$out/fuzz/${reader}_reader_fuzz" "$out/corpus/$reader" "fuzz/corpus/$reader" \
    -dict="$dict" -max_total_time="$seconds" -max_len=100000 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$reader/" 2>"$out/$reader.log" &
  pids+=($!)
done
status=0
for i in "${!readers[@]}"; do
  reader="${readers[$i]}"
  if ! wait "${pids[$i]}"; then status=1; fi
  echo "== $reader"
  grep -E "^(stat::|INFO: Running|==.*ERROR|SUMMARY)" "$out/$reader.log" || true
  echo "   findings: $(find "$out/findings/$reader" -type f | wc -l)"
done
exit "$status"

#!/usr/bin/env bash
# Fuzzes the parameter, driver and output file readers, each for a bounded time.
#   bash scripts/fuzz.sh [seconds per reader, default 60]
# The targets are built apart from the main build, into build-fuzz/. Each reader starts
# from its seed corpus in fuzz/corpus/<reader>/; new inputs collect in
# build-fuzz/corpus/<reader>/ and anything that fails in build-fuzz/findings/<reader>/.
# The script ends with status 1 when a reader produced a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cxx="${FUZZ_CXX:-clang++-14}"
out=build-fuzz
mkdir -p "$out"
# Each input is put into a file for the readers; memory-backed files keep that cheap.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

sources=(
  model/stypes.cpp model/calculate.cpp
  equations/model_definitions.cpp equations/model_tables.cpp equations/symbol_indices.cpp
  fileio/number_format.cpp fileio/number_parse.cpp fileio/io_errors.cpp fileio/text_reader.cpp
  fileio/atomic_file.cpp fileio/param_file.cpp fileio/driver_file.cpp fileio/output_file.cpp
  fileio/file_identity.cpp fileio/file_location.cpp fileio/output_repair.cpp
)
flags=(-std=c++20 -O1 -g -I. -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-fast-math)

status=0
for reader in param driver output; do
  target="$out/${reader}_reader_fuzz"
  echo "== building $target"
  "$cxx" "${flags[@]}" "fuzz/${reader}_reader_fuzz.cpp" "${sources[@]}" -o "$target"
  mkdir -p "$out/corpus/$reader" "$out/findings/$reader"
  echo "== fuzzing the $reader reader for $seconds s"
  if ! "$target" "$out/corpus/$reader" "fuzz/corpus/$reader" \
       -dict=fuzz/file_tokens.dict -max_total_time="$seconds" -max_len=100000 -timeout=10 \
       -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$out/findings/$reader/" 2>"$out/$reader.log"; then
    status=1
  fi
  grep -E "^(stat::|INFO: Running|==.*ERROR|SUMMARY)" "$out/$reader.log" || true
  echo "   findings: $(find "$out/findings/$reader" -type f | wc -l)"
done
exit "$status"

#!/usr/bin/env bash
# Builds the Qt-free core and its tests with sanitizers, runs the tests and the example's
# ten-year run, and fails on any finding.
#   bash scripts/sanitize.sh [address|thread]
# address (the default): AddressSanitizer with UndefinedBehaviorSanitizer, in build-asan/.
# thread: ThreadSanitizer, in build-tsan/.
# Every finding stops the program that made it (halt on error, no recovery), so a finding
# fails its test or the run.
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-address}"
case "$mode" in
  address) out=build-asan ;;
  thread) out=build-tsan ;;
  *) echo "usage: $0 [address|thread]" >&2; exit 2 ;;
esac

if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFEX_SANITIZE="$mode" \
    -DFEX_BUILD_UI=OFF -DFEX_BUILD_TESTS=ON -DFEX_BUILD_BENCH=OFF
fi
cmake --build "$out" -j"$(nproc)"

export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

(cd "$out" && ctest --output-on-failure -j"$(nproc)")

run_dir="$(mktemp -d)"
trap 'rm -rf "$run_dir"' EXIT
echo "== the example's ten-year run"
"$out/app/fexrun" --par examples/temperate-deciduous.par --drivers examples/temperate-deciduous.drr \
  --output "$run_dir/example.out" --start 1 --stop 3650 --reset-states 365
test -s "$run_dir/example.out"
echo "== sanitizer run ($mode) clean"

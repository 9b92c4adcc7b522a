#!/usr/bin/env bash
# Builds the engine tests with ThreadSanitizer into build-tsan/ and runs the tests of
# simulations side by side on threads (or the tests named by a gtest filter).
#   bash scripts/tsan.sh ['GTest filter', default 'SimulationsTest.*']
# Ends with the tests' status; ThreadSanitizer's reports make it fail.
set -euo pipefail
cd "$(dirname "$0")/.."
filter="${1:-SimulationsTest.*}"
out=build-tsan
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
  -DFEX_BUILD_UI=OFF -DFEX_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$out" -j2 --target test_engine
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "$out/tests/engine/test_engine" --gtest_filter="$filter"

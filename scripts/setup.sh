#!/usr/bin/env bash
# One command for a fresh Debian machine: installs what is missing, builds, starts fexmodel.
# Pass --no-start to stop after the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh programs
if [ "${1:-}" != "--no-start" ]; then
  if [ -x build/app/fexmodel ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "Built. No display here: start the program on a desktop with"
    echo "  cd examples && ../build/app/fexmodel"
    echo "or run the example with the command-line runner:"
    echo "  build/app/fexrun --par examples/temperate-deciduous.par --drivers examples/temperate-deciduous.drr --output example.out --stop 3650 --reset-states 365"
  elif [ -x build/app/fexmodel ]; then
    cd examples && exec ../build/app/fexmodel
  else
    echo "Built. Run the example with the command-line runner:"
    echo "  build/app/fexrun --par examples/temperate-deciduous.par --drivers examples/temperate-deciduous.drr --output example.out --stop 3650 --reset-states 365"
  fi
fi

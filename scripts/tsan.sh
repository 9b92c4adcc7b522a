#!/usr/bin/env bash
# The ThreadSanitizer build and run of scripts/sanitize.sh (build-tsan/), which covers the
# tests of simulations side by side on threads.
set -euo pipefail
exec bash "$(dirname "$0")/sanitize.sh" thread

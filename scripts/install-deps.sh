#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
#   bash scripts/install-deps.sh [fuzz]
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqcustomplot-dev libxkbcommon-dev
  fonts-liberation
  help2man dpkg-dev file
  debootstrap  # a fresh Debian root to try the package in
  libboost-dev libnlopt-cxx-dev libtomlplusplus-dev nlohmann-json3-dev
  libopenmpi-dev openmpi-bin
  libssl-dev libnetcdf-dev netcdf-bin udunits-bin
  python3-dev pybind11-dev python3-numpy python3-pytest python3-xarray python3-netcdf4
)

# `install-deps.sh fuzz` adds what scripts/fuzz.sh builds with (clang and its libFuzzer);
# the build and the tests do not need them.
if [ "${1:-}" = fuzz ]; then PACKAGES+=(clang-14 libclang-rt-14-dev); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

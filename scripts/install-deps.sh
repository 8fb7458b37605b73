#!/usr/bin/env bash
# Installs the Debian packages sprint needs to build, test and run. Safe to run again.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3 libbullet-dev libglm-dev libstb-dev
  libsdl2-dev libsdl2-mixer-dev libx11-dev libepoxy-dev libegl-dev libgl-dev libgles-dev
  libfreetype-dev libfontconfig-dev fonts-wqy-microhei fonts-dejavu-core
  libcpp-httplib-dev nlohmann-json3-dev libssl-dev zlib1g-dev libicu-dev
  libboost-dev libpq-dev postgresql  # the service's HTTP edge and its PostgreSQL store (and CI's server)
  libcairo2-dev  # analysis plots written as PNG and SVG files
  libgl1-mesa-dri libegl-mesa0 xvfb xauth xdotool
  espeak-ng  # speaks the starter's calls for scripts/make-voices.py
  desktop-file-utils appstream help2man dpkg-dev file  # the installed game and its .deb
  clang libclang-rt-14-dev  # libFuzzer and its sanitizers for scripts/fuzz.sh
  iwyu  # scripts/check-includes.sh: no unused project includes
  python3  # scripts/check-layers.py and the CI scripts' helpers
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q || true
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

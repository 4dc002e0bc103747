#!/usr/bin/env bash
# Installs the Debian packages the game, its tests and its tools need. The one list both
# the README commands and CI use; installs only what is missing, so it is cheap to rerun.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libglfw3-dev libgl1-mesa-dev libgl1-mesa-dri
  libfreetype-dev libjsoncpp-dev libboost-dev libboost-filesystem-dev
  libgtest-dev libbenchmark-dev
  fonts-dejavu-core
  python3 xvfb xauth xdotool x11-utils imagemagick
  # The fuzz build names clang-14 itself: the compiler that matches the libFuzzer runtime.
  clang-14 libclang-rt-14-dev valgrind time
  libxdamage1 procps
  # setpriv: the test harness and the measuring scripts tie their servers and games to themselves.
  util-linux
)

# One query for the whole list: play.sh runs this before every start.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [[ $'\n'$installed$'\n' == *$'\n'"$p install ok installed"$'\n'* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages Zarnik needs to build, test and play. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libstb-dev
  libcurl4-openssl-dev libcrypt-dev
  libsqlite3-dev libssl-dev libpq-dev postgresql
  libglfw3-dev libgles-dev libegl-dev libopenal-dev
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri imagemagick xdotool
  emscripten nodejs chromium firefox-esr
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libssl-dev openssl python3
)

# Some builds of nodejs bring npm with them and clash with Debian's npm package: take that one
# only where no npm is on the PATH.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

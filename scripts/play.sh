#!/usr/bin/env bash
# Sets up and starts Zarnik: the packages, a build, then the game. Extra arguments go to the
# game (for example --fullscreen, or --headless --frames 600).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ZARNIK_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$BUILD" --target zarnik
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running a short headless game instead. Its log follows; the game"
  echo "service is offline here, so unlocked trophies and the best score wait for a later sync."
  # A throwaway data folder: the demo round neither unlocks the player's trophies nor sets
  # their best score, and shows the same thing every time.
  demo_data=$(mktemp -d)
  trap 'rm -rf "$demo_data"' EXIT
  "$BUILD/app/zarnik" --headless --scene ScoreMode --seconds 20 --input assets/demo/arena.input --data-dir "$demo_data"
  exit
fi
exec "$BUILD/app/zarnik" "$@"

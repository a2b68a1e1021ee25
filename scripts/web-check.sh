#!/usr/bin/env bash
# The portability guard: builds the engine and the game with emscripten and runs a short
# headless game under node. Usage: scripts/web-check.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-web-check}
export NODE_PATH=/usr/share/nodejs   # the system emscripten's own tools need it
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNIK_WERROR=ON > "$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" --target zarnik_web_headless
scene=$(sed -n 's/.*"firstScene": *"\([^"]*\)".*/\1/p' assets/game.json)
dump="$BUILD/web-check.dump"
rm -f "$dump"
node "$BUILD/app/zarnik_web_headless.js" --scene "$scene" --frames 120 --data-dir "$BUILD/web-check-data" \
  --dump "$dump" | tail -n 3
grep -q '"frame": 120,' "$dump" || { echo "web-check: the web build did not run 120 frames"; exit 1; }
echo "web-check: the web build ran \"$scene\" under node"

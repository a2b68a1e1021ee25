#!/usr/bin/env bash
# Builds the game as a page and serves it on a local port for a browser.
# Usage: scripts/web.sh [PORT] [BUILD_DIR]   (default 8080, build-web); then open
# http://localhost:PORT/ in a browser. ZARNIK_WEB_BUILD_ONLY=1 builds without serving.
set -euo pipefail
cd "$(dirname "$0")/.."
PORT=${1:-8080}
BUILD=${2:-build-web}
export NODE_PATH=/usr/share/nodejs   # the system emscripten's own tools need it
# The page's bcrypt comes from npm (package-lock.json).
[ -f node_modules/bcryptjs/dist/bcrypt.min.js ] || npm ci --no-audit --no-fund
emcmake cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARNIK_WERROR=ON > "$BUILD.configure.log" 2>&1 \
  || { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" --target zarnik_web
echo "web: the page is in $BUILD/site"
[ "${ZARNIK_WEB_BUILD_ONLY:-0}" = 1 ] && exit 0
echo "web: serving on http://localhost:$PORT/ (Ctrl+C stops)"
exec python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$BUILD/site"

#!/usr/bin/env bash
# Builds the game as a page and serves it on a local port for a browser.
# Usage: scripts/web.sh [--service] [PORT] [BUILD_DIR]   (default 8080, build-web); then open
# http://localhost:PORT/ in a browser. ZARNIK_WEB_BUILD_ONLY=1 builds without serving.
# --service also builds and starts a zarnik-service on https://localhost:8443 (another port:
# ZARNIK_SERVICE_PORT; the native build folder: ZARNIK_NATIVE_BUILD, default build) with a
# certificate made for this machine, its database in BUILD_DIR/service/, answering this page,
# and says which address opens the page on it. Ctrl+C stops both.
set -euo pipefail
cd "$(dirname "$0")/.."
SERVICE=0
if [ "${1:-}" = --service ]; then
  SERVICE=1
  shift
fi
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

if [ "$SERVICE" = 1 ]; then
  NATIVE=${ZARNIK_NATIVE_BUILD:-build}
  SERVICE_PORT=${ZARNIK_SERVICE_PORT:-8443}
  [ -f "$NATIVE/build.ninja" ] || cmake -S . -B "$NATIVE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$NATIVE" --target zarnik-service
  mkdir -p "$BUILD/service"
  # The service stays HTTPS: its certificate is made now, for localhost and 127.0.0.1 only.
  "$NATIVE/service/zarnik-service" --db "$BUILD/service/service.db" --port "$SERVICE_PORT" \
    --self-signed "$BUILD/service/cert.pem" --log-requests \
    --allow-origin "http://localhost:$PORT" --allow-origin "http://127.0.0.1:$PORT" &
  SERVICE_PID=$!
  trap 'kill "$SERVICE_PID" 2>/dev/null; wait "$SERVICE_PID" 2>/dev/null' EXIT
  sleep 1
  kill -0 "$SERVICE_PID" 2>/dev/null || { echo "web: the game service did not start"; exit 1; }
  SERVICE_URL="https://localhost:$SERVICE_PORT"
  echo "web: the game service is on $SERVICE_URL (its certificate: $BUILD/service/cert.pem)"
  echo "web: the browser does not know that certificate yet: open $SERVICE_URL/v1/health once,"
  echo "     accept the certificate (\"Advanced\", then proceed), and the page can reach the service."
  echo "web: serving on http://localhost:$PORT/?service=$SERVICE_URL&scene=MainMenu (Ctrl+C stops)"
  python3 backends/web/serve.py "$PORT" "$BUILD/site"
  exit 0
fi
echo "web: serving on http://localhost:$PORT/ (Ctrl+C stops)"
exec python3 backends/web/serve.py "$PORT" "$BUILD/site"

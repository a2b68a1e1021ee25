#!/usr/bin/env bash
# Sets up and runs every test: the packages, a fresh build with warnings as errors, the web
# build's portability check and the native-and-web replay comparison, then all tests through
# CTest, and again in the sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${ZARNIK_BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNIK_WERROR=ON
cmake --build "$BUILD"
bash scripts/web-check.sh "$BUILD-web"
# The same game natively and on the web: every demo script and recording, dumps and traces alike.
bash scripts/replay-check.sh "$BUILD" "$BUILD-web"
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)"
# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
bash scripts/sanitize.sh "$BUILD-san"
# The game as a page, played in headless Chromium (npm's playwright-core from package-lock.json).
[ -d node_modules/playwright-core ] && [ -d node_modules/bcryptjs ] && [ -d node_modules/ws ] || npm ci --no-audit --no-fund
ZARNIK_WEB_BUILD_ONLY=1 bash scripts/web.sh 0 "$BUILD-web"
ZARNIK_WEB_SITE="$PWD/$BUILD-web/site" ZARNIK_SERVICE_BIN="$PWD/$BUILD/service/zarnik-service" node --test tests/web/

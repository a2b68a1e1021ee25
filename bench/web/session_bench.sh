#!/usr/bin/env bash
# Whole demo sessions, start-up included: the web runner under node against the native headless
# runner on the same walkthrough, paired run by run (farm-bench), each on a fresh data folder.
# Usage: bench/web/session_bench.sh [NATIVE_BUILD] [WEB_BUILD] [RUNS]   (defaults build, build-web, 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
NATIVE=$(realpath "${1:-build}")
WEB=$(realpath "${2:-build-web}")
RUNS=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# One session of each runner, as a script of its own (the scene's name may hold a space).
cat > "$work/session" <<SCRIPT
#!/bin/sh
# session native|web SCENE
data="$work/\$1.data"
rm -rf "\$data"
set -- "\$1" --scene "\$2" --seed 1 --input "assets/demo/\$2.input" --platform web --service offline --no-network --data-dir "\$data"
if [ "\$1" = native ]; then shift; exec "$NATIVE/app/zarnik" --headless "\$@" >/dev/null; fi
shift; exec node "$WEB/app/zarnik_web_headless.js" "\$@" >/dev/null
SCRIPT
chmod +x "$work/session"
for scene in "HTML 5" BossFight; do
  echo "== $scene"
  farm-bench -n "$RUNS" --timeout 300 --vs "$work/session native '$scene'" -- "$work/session" web "$scene"
done

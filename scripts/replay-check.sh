#!/usr/bin/env bash
# The same game on every target: plays every input script in assets/demo/ (and the desktop
# recordings in tests/app/recordings/) headless with the native build and with the web build
# under node, and compares the two runs' dumps (every number exact) and traces byte for byte.
# Usage: scripts/replay-check.sh NATIVE_BUILD_DIR WEB_BUILD_DIR
# A script's scene is named on its first line as "# scene: NAME"; else it is the file's name
# without ".input" when such a scene exists, else the game's first scene (the arena).
set -euo pipefail
cd "$(dirname "$0")/.."
NATIVE="$1/app/zarnik"
WEB="$2/app/zarnik_web_headless.js"
export NODE_PATH=/usr/share/nodejs
[ -x "$NATIVE" ] || { echo "replay-check: no native build at $NATIVE"; exit 1; }
[ -f "$WEB" ] || { echo "replay-check: no web build at $WEB"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$(sed -n 's/.*"firstScene": *"\([^"]*\)".*/\1/p' assets/game.json)

scene_of() {
  local named
  named=$(head -n 1 "$1" | sed -n 's/^# *scene: *\(.*[^ ]\) *$/\1/p')
  if [ -n "$named" ]; then echo "$named"; return; fi
  local stem
  stem=$(basename "$1" .input)
  if [ -f "assets/scenes/$stem.json" ]; then echo "$stem"; else echo "$first"; fi
}

failed=0
runs=0
# Each run: a script, its scene, the seed and the platform; every one on a fresh data folder.
check() {
  local script=$1 scene=$2 seed=$3 platform=$4
  local name
  name="$(basename "$script" .input) seed $seed as $platform"
  local n="$work/native" w="$work/web"
  rm -rf "$n" "$w"
  mkdir -p "$n" "$w"
  local flags=(--scene "$scene" --seed "$seed" --input "$script" --platform "$platform" --service offline --no-network --dump-exact)
  if ! "$NATIVE" --headless "${flags[@]}" --data-dir "$n/data" --dump "$n/dump" --trace "$n/trace" --log "$n/log"; then
    echo "replay-check: $name: the native run failed"; failed=1; return
  fi
  if ! node "$WEB" "${flags[@]}" --data-dir "$w/data" --dump "$w/dump" --trace "$w/trace" --log "$w/log"; then
    echo "replay-check: $name: the web run failed"; failed=1; return
  fi
  runs=$((runs + 1))
  local what same=1
  for what in dump trace; do
    if ! cmp -s "$n/$what" "$w/$what"; then
      echo "replay-check: $name ($scene): the ${what}s differ (native <, web >):"
      diff "$n/$what" "$w/$what" | head -n 20 || true
      failed=1 same=0
    fi
  done
  [ "$same" = 0 ] || echo "replay-check: $name ($scene): same dump and trace"
}

# Bad command lines get the same message and exit code from both.
for bad in "--frames x" "--dt 0" "--no-such-flag" "--scene NoSuchScene --frames 1" "--input $work/none.input"; do
  # shellcheck disable=SC2086 # each case is a list of arguments
  n_rc=0; "$NATIVE" --headless $bad --data-dir "$work/bad" > /dev/null 2> "$work/native.err" || n_rc=$?
  # shellcheck disable=SC2086
  w_rc=0; node "$WEB" $bad --data-dir "$work/bad" > /dev/null 2> "$work/web.err" || w_rc=$?
  if [ "$n_rc" != 2 ] || [ "$w_rc" != 2 ] || ! cmp -s "$work/native.err" "$work/web.err"; then
    echo "replay-check: \"$bad\": native exit $n_rc, web exit $w_rc; messages:"
    cat "$work/native.err" "$work/web.err"
    failed=1
  fi
done

shopt -s nullglob
for script in assets/demo/*.input tests/app/recordings/*.input; do
  scene=$(scene_of "$script")
  # As the desktop game and as the web page (some rooms differ between them).
  check "$script" "$scene" 1 desktop
  check "$script" "$scene" 1 web
done
# The arena's round once more on another seed: its spawns are drawn from the seeded generator.
check assets/demo/arena.input "$first" 20261224 desktop

[ "$runs" -gt 0 ] || { echo "replay-check: nothing was run"; exit 1; }
[ "$failed" = 0 ] || { echo "replay-check: the native and the web build played differently"; exit 1; }
echo "replay-check: $runs runs, native and web alike"

#!/usr/bin/env bash
# Steady frames of every scene, native against web: the frame probe built both ways
# (zarnik_frame_probe and zarnik_web_probe.js under node), 120 frames in, then five rounds of
# timed frames (median round), native and web one after the other, each scene twice. A scene is
# timed over enough frames for a round to last about 0.2 s natively (at least 600), so that the
# web build's code has reached its optimised tier as it does in a page played for a while.
# Usage: bench/web/frame_bench.sh [NATIVE_BUILD] [WEB_BUILD] [SCENE...]   (defaults build, build-web,
# every scene); ZARNIK_BENCH_FRAMES=N times N frames a round in every scene instead.
set -euo pipefail
cd "$(dirname "$0")/../.."
NATIVE=${1:-build}/app/zarnik_frame_probe
WEB=${2:-build-web}/app/zarnik_web_probe.js
shift $(($# < 2 ? $# : 2))
scenes=("$@")
if [ ${#scenes[@]} = 0 ]; then
  for file in assets/scenes/*.json; do scenes+=("$(basename "$file" .json)"); done
fi
per_frame() { tail -n 1 | sed -E 's/.*: ([0-9.]+) us per frame.*/\1/'; }
printf '%-18s %8s %12s %12s %8s\n' scene frames "native us" "web us" "web/nat"
for scene in "${scenes[@]}"; do
  if [ -n "${ZARNIK_BENCH_FRAMES:-}" ]; then
    frames=$ZARNIK_BENCH_FRAMES
  else
    guess=$("$NATIVE" assets "$scene" 120 600 | per_frame)
    frames=$(python3 -c "print(max(600, min(200000, int(200000 / max($guess, 0.001)))))")
  fi
  for round in 1 2; do
    n=$("$NATIVE" assets "$scene" 120 "$frames" | per_frame)
    w=$(node "$WEB" assets "$scene" 120 "$frames" | per_frame)
    printf '%-18s %8s %12s %12s %8s\n' "$scene" "$frames" "$n" "$w" "$(python3 -c "print(f'{$w / $n:.2f}')")"
  done
done

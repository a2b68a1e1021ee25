#!/usr/bin/env bash
# Fuzzes one target with libFuzzer (clang, AddressSanitizer and UBSan) for a number of seconds.
#
#   scripts/fuzz.sh TARGET SECONDS      TARGET: settings, input_script, scene, bindings, service,
#                                       awards, news, http, run
#
# The run starts from the saved corpus (tests/fuzz/corpus/TARGET) and the game's own files;
# new inputs it finds interesting go to build-fuzz/corpus/TARGET, and an input that crashes is
# written to tests/fuzz/crashes/TARGET/ — commit it with the fix, and every test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-}
seconds=${2:-60}
case "$target" in
  settings) seeds=() ;;
  input_script|run) seeds=(assets/demo) ;;
  scene) seeds=(assets/scenes assets/templates) ;;
  bindings) seeds=(assets/input) ;;
  service) seeds=() ;;
  awards|news|http) seeds=() ;;
  *) echo "usage: scripts/fuzz.sh settings|input_script|scene|bindings|service|awards|news|http|run SECONDS" >&2; exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }
BUILD=build-fuzz
# Every library is instrumented for coverage too, so the fuzzer is led by the code it drives.
flags="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNIK_FUZZ=ON \
  -DZARNIK_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$BUILD" --target "fuzz_$target"
work="$BUILD/corpus/$target"
mkdir -p "$work" "tests/fuzz/crashes/$target"
export ASAN_OPTIONS="detect_leaks=0"
# Each target passes its own maximum input length (tests/fuzz/max_length.h). The saved crashes go
# in with the corpus, so every run first replays the inputs that once failed.
"$BUILD/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="tests/fuzz/crashes/$target/" "$work" "tests/fuzz/corpus/$target" "tests/fuzz/crashes/$target" \
  "${seeds[@]}"

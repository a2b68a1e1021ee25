#!/usr/bin/env bash
# The sanitizer build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, every report
# an error, then the unit, headless and fuzz-replay tests.
#
#   scripts/sanitize.sh [BUILD_DIR]      (default build-san)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-san}
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARNIK_WERROR=ON \
  -DZARNIK_BENCH=OFF -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$BUILD"
# The graphics and sound libraries of the system keep some allocations for the whole process;
# those are theirs, not ours.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-system-libraries.txt:print_suppressions=0"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The end-to-end window tests run in the ordinary build. Tests that draw through the system's
# OpenGL run without leak checking: the driver loads and unloads modules whose allocations
# cannot be told apart from ours.
gl_tests='^(RendererTest|GlWindow|OffscreenContext)\.'
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" -E "^desktop_e2e\$|$gl_tests"
ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1" ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" -R "$gl_tests"

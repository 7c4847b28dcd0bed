#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs the whole test suite
# there. Any report of either sanitizer fails the test that caused it.
#   tools/sanitize.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZR_ASAN_BUILD:-build-asan}
jobs=${ZR_ASAN_JOBS:-2}

# id3lib deletes its iterators through a base class without a virtual
# destructor (same allocation, wrong size for the sized delete): that report
# is id3lib's, not ours.
export ASAN_OPTIONS="new_delete_type_mismatch=0:detect_leaks=1:check_initialization_order=1:strict_init_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON -DZR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"

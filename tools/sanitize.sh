#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan and runs the whole test suite
# there. Any report of either sanitizer fails the test that caused it.
# With ZR_ASAN_FUZZ=1 the tree is built with clang and holds the fuzz
# targets too, so that the core is compiled with the sanitizers once:
# ZR_FUZZ_BUILD=build-asan tools/fuzz.sh then runs them there. Extra CMake
# arguments come from ZR_CMAKE_ARGS (e.g. -DZR_WERROR=ON).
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

compiler=()
if [ "${ZR_ASAN_FUZZ:-0}" = 1 ]; then
  compiler=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZR_FUZZ=ON)
  # A tree configured with gcc is made again.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' "$build/CMakeCache.txt"; then
    echo "sanitize: configuring $build again, with clang" >&2
    rm -rf "$build"
  fi
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZR_SANITIZE=ON -DZR_BUILD_BENCH=OFF \
  "${compiler[@]}" ${ZR_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@"

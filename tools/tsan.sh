#!/usr/bin/env bash
# Builds the core, the command line and the tests that run work on several
# threads (the batch, the undo, the load's read-ahead) with ThreadSanitizer
# in build-tsan and runs them. Any report fails the test that caused it.
# Reports that come from libraries built without ThreadSanitizer are
# suppressed one by one in tools/tsan.supp, each with the reason. Extra
# CMake arguments come from ZR_CMAKE_ARGS (CI: -DZR_WERROR=ON).
#   tools/tsan.sh [extra ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZR_TSAN_BUILD:-build-tsan}
jobs=${ZR_TSAN_JOBS:-2}

# Reports go to files, one per process: a report in a program a test only
# starts (the command line, a forked child) fails the run too, even where
# the test does not look at how that program ended.
reports=$(realpath -m "$build")/tsan-reports
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/tsan.supp:log_path=$reports/report${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

# -O1 keeps the stacks of a report readable at a small cost in speed.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
  -DZR_TSAN=ON -DZR_BUILD_GUI=OFF -DZR_BUILD_BENCH=OFF ${ZR_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$jobs"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ctest --test-dir "$build" --output-on-failure -j"$jobs" "$@" || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  cat "$reports"/report.*
  echo "ThreadSanitizer reports: $reports" >&2
  exit 1
fi
exit "$status"

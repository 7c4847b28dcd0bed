#!/usr/bin/env bash
# Measures how responsive the window stays while Write Tags writes the
# artist into every file of a large selection: generates N files (default
# 10,000) with bench/make_library once, loads them in the main window
# (offscreen), selects all, and prints the batch time and the longest time
# the window went without handling events.
#
#   bench/gui_write_freeze.sh [BUILD_DIR] [N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
n="${2:-10000}"
lib="${ZR_BENCH_LIBRARY:-/tmp/zurerudiz-bench-gui-write-$n}"
# The window keeps its undo journal (on, as by default) in a folder of the run.
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export XDG_STATE_HOME=$state
if [ ! -f "$lib/.complete" ]; then
  rm -rf "$lib"
  "$build/bench/make_library" "$lib" "$n"
  touch "$lib/.complete"
fi
cat "$lib"/*/ > /dev/null 2>&1 || true
QT_QPA_PLATFORM=offscreen "$build/bench/gui_write_freeze" "$lib"   # warm-up run (page cache)
QT_QPA_PLATFORM=offscreen "$build/bench/gui_write_freeze" "$lib"

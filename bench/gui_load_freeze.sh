#!/usr/bin/env bash
# Measures how responsive the window stays while it loads a large library:
# generates N files (default 100,000) with bench/make_library once, then
# loads them in the main window (offscreen) and prints the load time and the
# longest time the window went without handling events.
#
#   bench/gui_load_freeze.sh [BUILD_DIR] [N]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
n="${2:-100000}"
lib="${ZR_BENCH_LIBRARY:-/tmp/zurerudiz-bench-gui-$n}"
if [ ! -f "$lib/.complete" ]; then
  rm -rf "$lib"
  "$build/bench/make_library" "$lib" "$n"
  touch "$lib/.complete"
fi
cat "$lib"/*/ > /dev/null 2>&1 || true
QT_QPA_PLATFORM=offscreen "$build/bench/gui_load_freeze" "$lib"   # warm-up run (page cache)
QT_QPA_PLATFORM=offscreen "$build/bench/gui_load_freeze" "$lib"

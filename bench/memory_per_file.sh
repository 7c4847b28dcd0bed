#!/usr/bin/env bash
# The loaded list's memory per file and the load time per file as the
# library grows: for each size N (default 10000 100000 1000000) generates a
# library of N files once (under WORK) and loads it twice into a Workspace
# with bench/load_memory (warm cache, the better run counts). Prints the
# resident memory the loaded lists hold per file (after the load minus
# before it), the peak during the load per file, and microseconds per file;
# a load that grows linearly shows the same microseconds at every size.
# The floor (bench/floor_read: open, fstat, both ends of every file) runs
# between the two loads, so that a size at which the system itself slows
# down (the page cache no longer holding the library, say) shows in both.
#
#   bench/memory_per_file.sh [BUILD_DIR]
# Environment: SIZES (default "10000 100000 1000000"), WORK (default
# /tmp/zurerudiz-bench-memory; libraries are kept for the next run unless
# CLEAN=1, which removes each one after it was measured).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${SIZES:-10000 100000 1000000}
work=${WORK:-/tmp/zurerudiz-bench-memory}
make=$build/bench/make_library
memory=$build/bench/load_memory
floor=$build/bench/floor_read
for tool in "$make" "$memory" "$floor"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 2; }
done
mkdir -p "$work"
printf "%10s %14s %14s %12s %10s %14s\n" files "held B/file" "peak B/file" "us/file" "seconds" "floor us/file"
for n in $sizes; do
  lib=$work/lib$n
  if [ ! -f "$lib/.complete" ]; then
    rm -rf "$lib"
    "$make" "$lib" "$n"
    touch "$lib/.complete"
  fi
  best=""
  floor_us=""
  for run in 1 2; do
    if [ "$run" = 2 ]; then
      start=$(date +%s%N)
      "$floor" "$lib" > /dev/null
      end=$(date +%s%N)
      floor_us=$(awk -v ns="$((end - start))" -v n="$n" 'BEGIN { printf "%.2f", ns / 1000 / n }')
    fi
    line=$("$memory" "$lib")
    us=$(echo "$line" | sed -E 's/.*us_per_file=([0-9.]+).*/\1/')
    if [ -z "$best" ] || awk -v a="$us" -v b="$(echo "$best" | sed -E 's/.*us_per_file=([0-9.]+).*/\1/')" 'BEGIN { exit !(a < b) }'; then
      best=$line
    fi
  done
  echo "$best" | awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    END { printf "%10d %14d %14d %12.2f %10.3f %14s\n", v["files"], v["held_per_file"], v["peak_per_file"], v["us_per_file"], v["seconds"], f }' f="$floor_us"
  if [ "${CLEAN:-0}" = 1 ]; then rm -rf "$lib"; fi
done

#!/usr/bin/env bash
# Times `zurerudiz-cli list -r` over a generated library of 5,000 files
# against a TagLib-based reader of the same files (bench/taglib_list) and
# against the floor (bench/floor_read: open, fstat, read the first 8 KiB and
# the last 4 KiB of every file, nothing else). Warm cache; the runs of the
# three alternate, so that all meet the same load of the machine, and the
# best run of each counts. When the window's benchmark is built
# (bench/gui_load_freeze), the window's load of the same folder runs in the
# same rotation (its own load time, without starting the program). Then
# (BIG > 0) the memory the loaded lists hold
# over BIG files (bench/load_memory: a Workspace loaded as the window loads
# it, resident memory after minus before, per file).
#
#   bench/list_vs_taglib.sh [BUILD_DIR]
# Environment: FILES (default 5000), BIG (default 100000, 0 to skip),
# RUNS (default 7), WORK (a folder for the libraries; default a temporary
# folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-5000}
big=${BIG:-100000}
runs=${RUNS:-7}
cli=$build/src/cli/zurerudiz-cli
peer=$build/bench/taglib_list
floor=$build/bench/floor_read
memory=$build/bench/load_memory
[ -x "$peer" ] || { echo "missing $peer (build first; taglib_list needs libtag1-dev)" >&2; exit 2; }
tools=("$cli" "$build/bench/make_library" "$peer" "$floor" "$memory")
. bench/common.sh
bench_prepare
make=$build/bench/make_library

# Warm the cache.
"$cli" list -r "$lib" > /dev/null || true
"$peer" "$lib" > /dev/null
"$floor" "$lib" > /dev/null

best_ours=""
best_theirs=""
best_floor=""
best_window=""
window=$build/bench/gui_load_freeze
[ -x "$window" ] || window=""
for _ in $(seq "$runs"); do
  if [ -n "$window" ]; then
    ms=$(QT_QPA_PLATFORM=offscreen "$window" "$lib" 2> /dev/null | sed -nE 's/.* load ([0-9]+) ms.*/\1/p')
    t=$((ms * 1000))
    keep_best best_window "$t"
  fi
  t=$(timed "$cli" list -r "$lib")
  keep_best best_ours "$t"
  t=$(timed "$peer" "$lib")
  keep_best best_theirs "$t"
  t=$(timed "$floor" "$lib")
  keep_best best_floor "$t"
done
rows=$("$cli" list -r "$lib" | wc -l)
echo "files: $files (rows printed: $((rows - 1))), best of $runs alternating runs, warm cache"
echo "zurerudiz-cli list -r: $(seconds "$best_ours") s"
echo "taglib_list:           $(seconds "$best_theirs") s"
echo "floor (open, fstat, read both ends): $(seconds "$best_floor") s"
if [ -n "$best_window" ]; then
  echo "the window's load:     $(seconds "$best_window") s"
  awk -v a="$best_window" -v b="$best_theirs" 'BEGIN { printf "window ratio to TagLib: %.2f (target at most 0.33)\n", a / b }'
fi
awk -v a="$best_ours" -v b="$best_theirs" -v f="$best_floor" \
  'BEGIN { printf "ratio to TagLib: %.2f (target at most 0.33); to the floor: %.2f\n", a / b, a / f }'

if [ "$big" -gt 0 ]; then
  biglib=$WORK/lib$big
  [ -d "$biglib" ] || "$make" "$biglib" "$big"
  "$memory" "$biglib" > /dev/null
  line=$("$memory" "$biglib")
  echo "loaded list over $big files: $line"
  echo "$line" | awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    END { printf "memory per file: %d bytes held, %d bytes at the peak (target at most 600)\n", v["held_per_file"], v["peak_per_file"] }'
fi

#!/usr/bin/env bash
# Times `zurerudiz-cli list -r` over a generated library of 5,000 files
# against a TagLib-based reader of the same files (warm cache, best of
# several runs), then measures the peak resident memory of `list -r` over
# 100,000 files.
#
#   bench/list_vs_taglib.sh [BUILD_DIR]
# Environment: FILES (default 5000), BIG (default 100000, 0 to skip),
# RUNS (default 5), WORK (a folder for the libraries; default a temporary
# folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-5000}
big=${BIG:-100000}
runs=${RUNS:-5}
cli=$build/src/cli/zurerudiz-cli
make=$build/bench/make_library
peer=$build/bench/taglib_list
for tool in "$cli" "$make" "$peer"; do
  [ -x "$tool" ] || { echo "missing $tool (build first; taglib_list needs libtag1-dev)" >&2; exit 2; }
done
if [ -z "${WORK:-}" ]; then
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi

# Best wall time in seconds of RUNS runs of a command, output discarded.
best_time() {
  local best=""
  for _ in $(seq "$runs"); do
    local start end t
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    t=$(( (end - start) / 1000 ))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }'
}

lib=$WORK/lib$files
[ -d "$lib" ] || "$make" "$lib" "$files"
# Warm the cache.
"$cli" list -r "$lib" > /dev/null || true
"$peer" "$lib" > /dev/null

ours=$(best_time "$cli" list -r "$lib")
theirs=$(best_time "$peer" "$lib")
rows=$("$cli" list -r "$lib" | wc -l)
echo "files: $files (rows printed: $((rows - 1)))"
echo "zurerudiz-cli list -r: ${ours} s"
echo "taglib_list:           ${theirs} s"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio: %.2f (target below 0.50)\n", a / b }'

if [ "$big" -gt 0 ]; then
  biglib=$WORK/lib$big
  [ -d "$biglib" ] || "$make" "$biglib" "$big"
  "$cli" list -r "$biglib" > /dev/null || true
  peak=$( { /usr/bin/time -v "$cli" list -r "$biglib" > /dev/null; } 2>&1 | awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }')
  wall=$(best_time "$cli" list -r "$biglib")
  awk -v kb="$peak" -v n="$big" -v s="$wall" 'BEGIN { printf "list -r over %d files: peak resident %.1f MiB (target below 300), %.2f s\n", n, kb / 1024, s }'
fi

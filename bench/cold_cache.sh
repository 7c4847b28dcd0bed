#!/usr/bin/env bash
# Loads a generated library of 20,000 files with a cold page cache: before
# every run the page cache, dentries and inodes are dropped (needs root), so
# each run reads the disk. The runs of ours (`zurerudiz-cli list -r`), the
# TagLib-based reader and the floor (open, fstat, both ends) alternate; the
# best run of each counts.
#
#   sudo bench/cold_cache.sh [BUILD_DIR]
# Environment: FILES (default 20000), RUNS (default 3), WORK (default
# /tmp/zurerudiz-bench-cold; the library is kept for the next run).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
files=${FILES:-20000}
runs=${RUNS:-3}
work=${WORK:-/tmp/zurerudiz-bench-cold}
cli=$build/src/cli/zurerudiz-cli
make=$build/bench/make_library
peer=$build/bench/taglib_list
floor=$build/bench/floor_read
for tool in "$cli" "$make" "$peer" "$floor"; do
  [ -x "$tool" ] || { echo "missing $tool (build first; taglib_list needs libtag1-dev)" >&2; exit 2; }
done
if [ "$(id -u)" != 0 ] || ! [ -w /proc/sys/vm/drop_caches ]; then
  echo "cold_cache.sh must run as root (it drops the page cache)" >&2
  exit 2
fi
lib=$work/lib$files
if [ ! -f "$lib/.complete" ]; then
  rm -rf "$lib"
  mkdir -p "$work"
  "$make" "$lib" "$files"
  touch "$lib/.complete"
fi

# Wall time in microseconds of one run on a cold cache.
cold() {
  sync
  echo 3 > /proc/sys/vm/drop_caches
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

best_ours=""
best_theirs=""
best_floor=""
for _ in $(seq "$runs"); do
  t=$(cold "$cli" list -r "$lib")
  keep_best best_ours "$t"
  t=$(cold "$peer" "$lib")
  keep_best best_theirs "$t"
  t=$(cold "$floor" "$lib")
  keep_best best_floor "$t"
done
echo "files: $files, cold cache, best of $runs alternating runs"
echo "zurerudiz-cli list -r: $(seconds "$best_ours") s"
echo "taglib_list:           $(seconds "$best_theirs") s"
echo "floor (one thread):    $(seconds "$best_floor") s"
awk -v a="$best_ours" -v b="$best_theirs" 'BEGIN { printf "ratio to TagLib: %.2f\n", a / b }'

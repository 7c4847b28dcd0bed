#!/usr/bin/env bash
# Loading a library whose files carry large front covers: a generated
# library (bench/make_library with a cover size) of FILES files with a
# COVER-byte picture each, before the text frames in every other file and
# after them in the rest. Prints
#   - the bytes read per file by `zurerudiz-cli list -r` and by the
#     TagLib-based reader (bench/taglib_list): rchar of /proc/PID/io, what
#     the read calls returned (target: at most 64 KiB per file for ours);
#   - the warm-cache time of both (best of RUNS alternating runs);
#   - run as root: the cold-cache time of both (page cache, dentries and
#     inodes dropped before every run, as bench/cold_cache.sh does), and the
#     bytes the disk gave per file (read_bytes) (target: ours at most 0.1x
#     TagLib's time); with LIMIT_BPS (bytes per second, e.g. 125000000 for
#     a gigabit share) the cold runs read the disk through a block I/O
#     cgroup limited to that rate, as from a share or a spinning disk;
#   - with FREEZE > 0: the window's load (bench/gui_load_freeze, offscreen)
#     of FREEZE names of these files (hard links, so that the disk is not
#     filled): the longest time without handling events (target: at most
#     100 ms).
#
#   [sudo] bench/covers.sh [BUILD_DIR]
# Environment: FILES (default 300), COVER (default 2097152), RUNS (default
# 5), FREEZE (default 5000; 0 to skip), LIMIT_BPS (default none), WORK (default
# /tmp/zurerudiz-bench-covers; the libraries are kept for the next run).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=${1:-build}
files=${FILES:-300}
cover=${COVER:-2097152}
runs=${RUNS:-5}
freeze=${FREEZE:-5000}
work=${WORK:-/tmp/zurerudiz-bench-covers}
cli=$build/src/cli/zurerudiz-cli
make=$build/bench/make_library
peer=$build/bench/taglib_list
window=$build/bench/gui_load_freeze
for tool in "$cli" "$make" "$peer"; do
  [ -x "$tool" ] || { echo "missing $tool (build first; taglib_list needs libtag1-dev)" >&2; exit 2; }
done
lib=$work/lib$files-$cover
if [ ! -f "$lib/.complete" ]; then
  rm -rf "$lib"
  mkdir -p "$work"
  "$make" "$lib" "$files" "$cover"
  touch "$lib/.complete"
fi

# "rchar read_bytes" of a command: a shell's counters include those of the
# children it has waited for.
io_of() {
  bash -c '"$@" > /dev/null; awk "/^rchar/ { r = \$2 } /^read_bytes/ { b = \$2 } END { print r, b }" /proc/$$/io' _ "$@"
}
read -r base_r base_b < <(io_of true)
per_file() { awk -v n="$1" -v base="$2" -v f="$files" 'BEGIN { printf "%.1f KiB", (n - base) / f / 1024 }'; }

# Warm: the bytes read, then the best time of alternating runs.
"$cli" list -r "$lib" > /dev/null
"$peer" "$lib" > /dev/null
read -r ours_r _ < <(io_of "$cli" list -r "$lib")
read -r peer_r _ < <(io_of "$peer" "$lib")
best_ours=""
best_theirs=""
for _ in $(seq "$runs"); do
  t=$(timed "$cli" list -r "$lib")
  keep_best best_ours "$t"
  t=$(timed "$peer" "$lib")
  keep_best best_theirs "$t"
done
echo "files: $files with a $cover-byte cover each (half of them with the texts after the picture)"
echo "bytes read per file (rchar): zurerudiz-cli list -r $(per_file "$ours_r" "$base_r"), taglib_list $(per_file "$peer_r" "$base_r") (target: ours at most 64 KiB)"
echo "warm cache, best of $runs: zurerudiz-cli list -r $(seconds "$best_ours") s, taglib_list $(seconds "$best_theirs") s"
awk -v a="$best_ours" -v b="$best_theirs" 'BEGIN { printf "warm ratio to TagLib: %.3f\n", a / b }'

# A block I/O cgroup that limits reads from the library's disk to LIMIT_BPS
# (cgroup v1 blkio or v2 io.max); its folder, or nothing.
limited_group() {
  [ -n "${LIMIT_BPS:-}" ] || return 0
  local dev group
  dev=$(stat -c '%Hd:%Ld' "$lib")
  if [ -d /sys/fs/cgroup/blkio ]; then
    group=/sys/fs/cgroup/blkio/zurerudiz-bench
    mkdir -p "$group"
    echo "$dev $LIMIT_BPS" > "$group/blkio.throttle.read_bps_device"
  elif [ -f /sys/fs/cgroup/cgroup.controllers ]; then
    group=/sys/fs/cgroup/zurerudiz-bench
    mkdir -p "$group"
    echo "$dev rbps=$LIMIT_BPS" > "$group/io.max"
  else
    echo "LIMIT_BPS: no block I/O cgroup here" >&2
    exit 2
  fi
  echo "$group"
}

if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
  group=$(limited_group)
  [ -z "$group" ] || echo "cold runs read the disk at most $LIMIT_BPS bytes per second (cgroup $group)"
  # One run on a cold cache: "microseconds read_bytes".
  cold() {
    sync
    echo 3 > /proc/sys/vm/drop_caches
    local start end r b
    start=$(date +%s%N)
    if [ -n "$group" ]; then
      read -r r b < <(bash -c 'echo $$ > "$1/cgroup.procs"; shift; "$@" > /dev/null; awk "/^rchar/ { r = \$2 } /^read_bytes/ { b = \$2 } END { print r, b }" /proc/$$/io' _ "$group" "$@")
    else
      read -r r b < <(io_of "$@")
    fi
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) "$b"
  }
  cold_ours=""
  cold_theirs=""
  for _ in $(seq "$runs"); do
    read -r t ours_b < <(cold "$cli" list -r "$lib")
    keep_best cold_ours "$t"
    read -r t peer_b < <(cold "$peer" "$lib")
    keep_best cold_theirs "$t"
  done
  echo "cold cache, best of $runs: zurerudiz-cli list -r $(seconds "$cold_ours") s, taglib_list $(seconds "$cold_theirs") s"
  echo "bytes from the disk per file (read_bytes, last cold run): ours $(per_file "$ours_b" "$base_b"), taglib_list $(per_file "$peer_b" "$base_b")"
  awk -v a="$cold_ours" -v b="$cold_theirs" 'BEGIN { printf "cold ratio to TagLib: %.3f (target at most 0.1)\n", a / b }'
else
  echo "cold cache: skipped (run as root to drop the page cache)"
fi

if [ "$freeze" -gt 0 ]; then
  if [ -x "$window" ]; then
    links=$work/links$freeze-$files-$cover
    if [ ! -f "$links/.complete" ]; then
      rm -rf "$links"
      mkdir -p "$links"
      mapfile -t all < <(find "$lib" -name '*.mp3' | sort)
      for i in $(seq 0 $((freeze - 1))); do
        dir=$links/$((i / 100))
        [ $((i % 100)) = 0 ] && mkdir -p "$dir"
        ln "${all[$((i % ${#all[@]}))]}" "$dir/$i.mp3"
      done
      touch "$links/.complete"
    fi
    QT_QPA_PLATFORM=offscreen "$window" "$links" > /dev/null # warm-up
    echo "the window's load of $freeze names of these files (hard links):"
    QT_QPA_PLATFORM=offscreen "$window" "$links" | sed 's/^/  /'
  else
    echo "window: skipped (bench/gui_load_freeze not built)"
  fi
fi

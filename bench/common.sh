# What the timed command-line benchmarks share; sourced by them after they
# set `build`, `files` and the tools they need in `tools` (an array).
#   bench_prepare   checks the tools, makes WORK (a temporary folder removed
#                   afterwards unless WORK is given), and the library
#                   $WORK/lib$files (made once, kept in a given WORK)
#   fresh_copy      $copy becomes a copy of the library, read once so that
#                   the cache is warm, and settled on the disk (not timed)
#   settle          what was written is on the disk, the file system at rest
#   timed CMD...    the wall time of CMD in microseconds (its output dropped)
#   keep_best NAME T  NAME becomes T when it is empty or larger
#   seconds US      microseconds as seconds with three decimals

bench_prepare() {
  local tool
  for tool in "${tools[@]}"; do
    [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 2; }
  done
  if [ -z "${WORK:-}" ]; then
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
  fi
  mkdir -p "$WORK"
  lib=$WORK/lib$files
  [ -d "$lib" ] || "$build/bench/make_library" "$lib" "$files" > /dev/null
  copy=$WORK/copy
}

fresh_copy() {
  rm -rf "$copy"
  cp -a "$lib" "$copy"
  find "$copy" -type f -exec cat {} + > /dev/null
  settle
}

# Everything written so far on the disk, like a library that was not
# written a moment ago: otherwise its pages are written back during the
# timed run, and whatever flushes a file then waits for them too. Twice:
# after the first sync the file system still has metadata to write, and the
# first flush of the run waits for it (measured here: the journal's 2 MB
# flush took 4.9 ms after one sync, 2.6 ms after two, as after a minute's
# rest; medians of five).
settle() {
  sync
  sync
}

timed() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null
  end=$(date +%s%N)
  echo $(( (end - start) / 1000 ))
}

keep_best() {
  if [ -z "${!1}" ] || [ "$2" -lt "${!1}" ]; then printf -v "$1" '%s' "$2"; fi
}

seconds() { awk -v us="$1" 'BEGIN { printf "%.3f", us / 1e6 }'; }

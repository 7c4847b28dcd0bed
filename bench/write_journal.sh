#!/usr/bin/env bash
# Times `zurerudiz-cli write --v2 --artist X -r` over a generated library of
# 5,000 files with the undo journal on (UndoLimitMB 512, the default) and off
# (UndoLimitMB 0), then `zurerudiz-cli undo` of the journaled batch (its time
# also as a ratio to the journaled write's, which it should not pass). Each
# write runs on a fresh copy of the library (the copy is not timed; it also
# warms the cache); the runs alternate and the best of each is printed, with
# the ratio on/off. The undo is checked: the copy is byte for byte the
# library again. The medians of the runs are printed too (on a busy machine
# the best of each can be one lucky run), and the medians of the ratios
# within each run (robust against the machine's speed drifting).
#
#   bench/write_journal.sh [BUILD_DIR]
# Environment: FILES (default 5000), RUNS (default 5), WORK (a folder for the
# libraries; default a temporary folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-5000}
runs=${RUNS:-5}
cli=$build/src/cli/zurerudiz-cli
tools=("$cli" "$build/bench/make_library")
. bench/common.sh
bench_prepare
on=$WORK/on.ini
off=$WORK/off.ini
printf '[Preferences]\nUndoLimitMB=512\n' > "$on"
printf '[Preferences]\nUndoLimitMB=0\n' > "$off"
export XDG_STATE_HOME=$WORK/state

best_on=""
best_off=""
best_undo=""
all_on=()
all_off=()
all_undo=()
for _ in $(seq "$runs"); do
  fresh_copy
  t=$(timed "$cli" --settings "$off" write --v2 --artist X -r "$copy")
  keep_best best_off "$t"
  all_off+=("$t")
  fresh_copy
  t=$(timed "$cli" --settings "$on" write --v2 --artist X -r "$copy")
  keep_best best_on "$t"
  all_on+=("$t")
  t=$(timed "$cli" --settings "$on" undo)
  keep_best best_undo "$t"
  all_undo+=("$t")
  diff -r "$lib" "$copy" > /dev/null || { echo "undo did not restore the library" >&2; exit 1; }
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The ratio within each run (its own off, on and undo, a few seconds apart):
# the machine's speed drifts less within a run than across the runs.
ratios() { local i; for i in "${!all_on[@]}"; do awk -v a="$1" -v b="$2" -v i="$i" -v on="${all_on[$i]}" -v off="${all_off[$i]}" -v undo="${all_undo[$i]}" 'BEGIN { v["on"] = on; v["off"] = off; v["undo"] = undo; printf "%.4f\n", v[a] / v[b] }'; done; }
journal=$(du -sk "$XDG_STATE_HOME/orvane-zurerudiz/undo" | cut -f1)
awk -v on="$best_on" -v off="$best_off" -v undo="$best_undo" -v n="$files" -v kb="$journal" \
    -v mon="$(median "${all_on[@]}")" -v moff="$(median "${all_off[@]}")" -v mundo="$(median "${all_undo[@]}")" \
    -v ron="$(median $(ratios on off))" -v rundo="$(median $(ratios undo on))" 'BEGIN {
  printf "write of %d files, journal off: %.3f s (median %.3f s)\n", n, off / 1e6, moff / 1e6
  printf "write of %d files, journal on:  %.3f s (%.2fx; median %.3f s, %.2fx)\n", n, on / 1e6, on / off, mon / 1e6, mon / moff
  printf "undo of that batch:             %.3f s (%.2fx the journaled write; median %.3f s, %.2fx)\n", undo / 1e6, undo / on, mundo / 1e6, mundo / mon
  printf "median of the ratios within each run: journal on/off %.2fx, undo/journaled write %.2fx\n", ron, rundo
  printf "journal folder after the runs:  %d KiB\n", kb
}'

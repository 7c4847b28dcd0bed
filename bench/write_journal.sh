#!/usr/bin/env bash
# Times `zurerudiz-cli write --v2 --artist X -r` over a generated library of
# 5,000 files with the undo journal on (UndoLimitMB 512, the default) and off
# (UndoLimitMB 0), then `zurerudiz-cli undo` of the journaled batch (its time
# also as a ratio to the journaled write's, which it should not pass). Each
# write runs on a fresh copy of the library (the copy is not timed; it also
# warms the cache). A run times both writes a few seconds apart, in turn
# off first and on first, and the undo after the journaled write; each
# starts on a settled disk (bench/common.sh). The undo is checked: the copy
# is byte for byte the library again.
#
# The figure to go by is the ratio within each run, as the median over the
# runs with the middle half of them around it: on a busy machine (or a VM)
# the speed drifts from one minute to the next by more than the journal
# costs, and the best of each side can be one lucky run. The best and the
# median of each side are printed too.
#
#   bench/write_journal.sh [BUILD_DIR]
# Environment: FILES (default 5000), RUNS (default 11), WORK (a folder for the
# libraries; default a temporary folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-5000}
runs=${RUNS:-11}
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
write_off() {
  fresh_copy
  t=$(timed "$cli" --settings "$off" write --v2 --artist X -r "$copy")
  keep_best best_off "$t"
  all_off+=("$t")
}
write_on_and_undo() {
  fresh_copy
  t=$(timed "$cli" --settings "$on" write --v2 --artist X -r "$copy")
  keep_best best_on "$t"
  all_on+=("$t")
  settle
  t=$(timed "$cli" --settings "$on" undo)
  keep_best best_undo "$t"
  all_undo+=("$t")
  diff -r "$lib" "$copy" > /dev/null || { echo "undo did not restore the library" >&2; exit 1; }
}
for run in $(seq "$runs"); do
  if (( run % 2 )); then
    write_off
    write_on_and_undo
  else
    write_on_and_undo
    write_off
  fi
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The median of the values and the middle half of them: "median low high".
spread() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { q = int((NR + 3) / 4); print v[int((NR + 1) / 2)], v[q], v[NR + 1 - q] }'; }
# The ratio within each run (its own off, on and undo, a few seconds apart).
ratios() { local i; for i in "${!all_on[@]}"; do awk -v a="$1" -v b="$2" -v on="${all_on[$i]}" -v off="${all_off[$i]}" -v undo="${all_undo[$i]}" 'BEGIN { v["on"] = on; v["off"] = off; v["undo"] = undo; printf "%.4f\n", v[a] / v[b] }'; done; }
journal=$(du -sk "$XDG_STATE_HOME/orvane-zurerudiz/undo" | cut -f1)
read -r ron ron_low ron_high <<< "$(spread $(ratios on off))"
read -r rundo rundo_low rundo_high <<< "$(spread $(ratios undo on))"
awk -v on="$best_on" -v off="$best_off" -v undo="$best_undo" -v n="$files" -v kb="$journal" -v runs="$runs" \
    -v mon="$(median "${all_on[@]}")" -v moff="$(median "${all_off[@]}")" -v mundo="$(median "${all_undo[@]}")" \
    -v ron="$ron" -v ronl="$ron_low" -v ronh="$ron_high" -v rundo="$rundo" -v rundol="$rundo_low" -v rundoh="$rundo_high" 'BEGIN {
  printf "journal on/off within each run:       %.2fx (median of %d runs; the middle half %.2fx-%.2fx)\n", ron, runs, ronl, ronh
  printf "undo/journaled write within each run: %.2fx (the middle half %.2fx-%.2fx)\n", rundo, rundol, rundoh
  printf "write of %d files, journal off: best %.3f s, median %.3f s\n", n, off / 1e6, moff / 1e6
  printf "write of %d files, journal on:  best %.3f s (%.2fx), median %.3f s (%.2fx)\n", n, on / 1e6, on / off, mon / 1e6, mon / moff
  printf "undo of that batch:              best %.3f s (%.2fx), median %.3f s (%.2fx)\n", undo / 1e6, undo / on, mundo / 1e6, mundo / mon
  printf "journal folder after the runs:  %d KiB\n", kb
}'

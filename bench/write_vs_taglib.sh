#!/usr/bin/env bash
# Times `zurerudiz-cli write --v2 --artist X -r` over a generated library of
# 5,000 files against a TagLib-based writer doing the same (bench/taglib_write:
# the ID3v2 artist of every file, other tags kept). Ours runs as users run it:
# the undo journal on (UndoLimitMB 512, the default, in a folder of the
# run's own) and the check that no other program changed a file before it is
# written. Each run works on a fresh
# copy of the library (the copy is not timed; it also warms the cache); the
# runs of the two alternate, and the best run of each is printed.
#
#   bench/write_vs_taglib.sh [BUILD_DIR]
# Environment: FILES (default 5000), RUNS (default 7), WORK (a folder for the
# libraries; default a temporary folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-5000}
runs=${RUNS:-7}
cli=$build/src/cli/zurerudiz-cli
peer=$build/bench/taglib_write
[ -x "$peer" ] || { echo "missing $peer (build first; taglib_write needs libtag1-dev)" >&2; exit 2; }
tools=("$cli" "$build/bench/make_library" "$peer")
. bench/common.sh
bench_prepare
# The settings file of the runs: the defaults (no preserved times, the undo
# journal on with its default limit).
settings=$WORK/qdl.ini
: > "$settings"
export XDG_STATE_HOME=$WORK/state

# Wall time in microseconds of one command on a fresh copy of the library.
timed_on_copy() {
  fresh_copy
  timed "$@"
}

# The runs alternate between the two programs, so that both meet the same
# load of the machine; the best run of each counts.
best_ours=""
best_theirs=""
for _ in $(seq "$runs"); do
  t=$(timed_on_copy "$cli" --settings "$settings" write --v2 --artist X -r "$copy")
  keep_best best_ours "$t"
  t=$(timed_on_copy "$peer" X "$copy")
  keep_best best_theirs "$t"
done
ours=$(seconds "$best_ours")
theirs=$(seconds "$best_theirs")

# Check the result of one run of ours.
rm -rf "$copy"
cp -a "$lib" "$copy"
status=$("$cli" --settings "$settings" write --v2 --artist X -r "$copy")
artists=$("$cli" --settings "$settings" list --v2 -r --columns Artist "$copy" | tail -n +2 | sort | uniq -c | tr -s ' ')

echo "files: $files"
echo "last status: $status"
echo "artists afterwards:$artists"
echo "zurerudiz-cli write --v2 --artist X -r: ${ours} s (undo journal on)"
echo "taglib_write:                           ${theirs} s"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio: %.2f (target at most 0.60)\n", a / b }'

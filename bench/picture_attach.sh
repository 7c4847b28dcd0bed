#!/usr/bin/env bash
# Times `zurerudiz-cli picture --file COVER -r` (the same core batch as Write
# Tags on the window's picture page) over a generated library, for a small
# and a large cover, and then `picture --remove`; each run works on a fresh
# copy of the library (the copy is not timed). The best of RUNS runs is
# printed with the files per second.
#
#   bench/picture_attach.sh [BUILD_DIR]
# Environment: FILES (default 300), RUNS (default 3), WORK (a folder for
# the libraries; default a temporary folder that is removed afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
files=${FILES:-300}
runs=${RUNS:-3}
cli=$build/src/cli/zurerudiz-cli
tools=("$cli" "$build/bench/make_library")
. bench/common.sh
bench_prepare
settings=$WORK/qdl.ini
: > "$settings"

# A JPEG whose segments are whole: start, APP0, a scan of N bytes, end.
cover() {
  python3 - "$1" "$2" <<'PY'
import sys
n = int(sys.argv[2])
scan = bytes((i * 7) % 255 for i in range(n)).replace(b"\xff", b"\xfe")
data = (b"\xff\xd8" + b"\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
        + b"\xff\xda\x00\x08\x01\x01\x00\x00\x3f\x00" + scan + b"\xff\xd9")
open(sys.argv[1], "wb").write(data)
PY
}

best_of() {
  local best=""
  for _ in $(seq "$runs"); do
    fresh_copy
    if [ -n "${PREPARE:-}" ]; then "$cli" --settings "$settings" $PREPARE -r "$copy" > /dev/null; fi
    local t
    t=$(timed "$cli" --settings "$settings" "$@" -r "$copy")
    keep_best best "$t"
  done
  echo "$best"
}

report() {
  awk -v us="$2" -v n="$files" -v what="$1" 'BEGIN { printf "%-40s %7.3f s  %8.0f files/s\n", what, us / 1e6, n / (us / 1e6) }'
}

for size in 100000 2000000; do
  cover "$WORK/cover$size.jpg" "$size"
  report "picture --file (${size}-byte cover)" "$(best_of picture --file "$WORK/cover$size.jpg")"
done
PREPARE="picture --file $WORK/cover100000.jpg" report "picture --remove --type 3 (100 KB cover)" \
  "$(PREPARE="picture --file $WORK/cover100000.jpg" best_of picture --remove --type 3)"

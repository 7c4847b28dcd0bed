#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) in build-fuzz, writes
# their seed corpora and runs each target for SECONDS (default 30), one after
# the other. Prints target, seconds and executions per run; exits non-zero
# when a target finds a crash, a leak, undefined behaviour or a failed check
# (the input is left in build-fuzz/findings/TARGET/). ZR_FUZZ_BUILD names
# another tree that has the targets, e.g. build-asan after
# ZR_ASAN_FUZZ=1 tools/sanitize.sh.
#   tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=${ZR_FUZZ_BUILD:-build-fuzz}
jobs=${ZR_FUZZ_JOBS:-2}

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZR_FUZZ=ON -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=OFF -DZR_BUILD_GUI=OFF ${ZR_CMAKE_ARGS:-} >/dev/null
fi
mapfile -t all < "$build/fuzz-targets.txt" 2>/dev/null || all=()
if [ ${#all[@]} -eq 0 ]; then
  cmake "$build" >/dev/null
  mapfile -t all < "$build/fuzz-targets.txt"
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
build_targets=(zr-fuzz-seeds)
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j"$jobs" --target "${build_targets[@]}"

"$build/fuzz/zr-fuzz-seeds" "$build/seeds" >/dev/null

status=0
printf '%-12s %8s %12s  %s\n' target seconds executions result
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  findings="$build/findings/$t"
  mkdir -p "$corpus" "$findings"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048
        -max_len=65536 -artifact_prefix="$findings/")
  [ -f "fuzz/dict/$t.dict" ] && args+=(-dict="fuzz/dict/$t.dict")
  # Per-target flags (later ones win), e.g. a smaller -max_len.
  if [ -f "fuzz/options/$t" ]; then
    read -r -a extra < "fuzz/options/$t" || true
    args+=("${extra[@]}")
  fi
  log="$build/fuzz-$t.log"
  start=$(date +%s)
  if "$build/fuzz/fuzz_$t" "${args[@]}" "$corpus" "$build/seeds/$t" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log and $findings/)"
    status=1
  fi
  elapsed=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-12s %8s %12s  %s\n' "$t" "$elapsed" "${execs:-?}" "$result"
done
exit $status

#!/usr/bin/env bash
# Fails when the subject (first line) of a commit after BASE is longer than
# 72 characters: the detail belongs in the body. BASE defaults to 4b7a970,
# the last commit before the rule; older subjects stay as they are.
#   tools/check-commits.sh [BASE]
set -euo pipefail
cd "$(dirname "$0")/.."

base=${1:-4b7a970}
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    # A shallow clone holds only the newest commits: check those.
    echo "check-commits: $base is not in this shallow clone; checking the commits it holds" >&2
    base=$(git rev-list --max-parents=0 HEAD | head -1)
  else
    echo "check-commits: $base is not in this clone's history" >&2
    exit 1
  fi
fi
# Characters, not bytes: a subject may hold non-ASCII letters.
git log --format='%h%x09%s' "$base..HEAD" | python3 -c '
import sys
long = [l.rstrip("\n").split("\t", 1) for l in sys.stdin.buffer.read().decode("utf-8").splitlines()]
long = [(h, s) for h, s in long if len(s) > 72]
for h, s in long:
    print(f"{h} subject of {len(s)} characters (at most 72): {s}", file=sys.stderr)
sys.exit(1 if long else 0)
'

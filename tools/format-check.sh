#!/usr/bin/env bash
# Checks that the C++ sources of src, tests, bench and fuzz are laid out as
# .clang-format says (clang-format --dry-run --Werror): prints each place
# that differs and fails. Only tracked files are checked.
#   tools/format-check.sh
# To fix the layout instead: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

clang_format=${CLANG_FORMAT:-clang-format}
if [ ! -f .clang-format ]; then
  echo "format-check: no .clang-format at the top of the tree" >&2
  exit 1
fi
mapfile -d '' files < <(git ls-files -z -- src tests bench fuzz | grep -z -E '\.(cpp|h)$')
if [ ${#files[@]} -eq 0 ]; then
  echo "format-check: no sources found" >&2
  exit 1
fi
"$clang_format" --dry-run --Werror "${files[@]}"
echo "format-check: ${#files[@]} files as .clang-format says"

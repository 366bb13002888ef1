#!/usr/bin/env bash
# The committed example pictures and footing CSV are exactly what the generator draws.
# Usage: check_examples.sh MAKE_EXAMPLES
set -euo pipefail

cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$1" "$scratch" >/dev/null
status=0
for f in cove/cove.bmp harbour/stage1.bmp harbour/stage2.bmp harbour/background.csv; do
  cmp -s "$scratch/$f" "examples/$f" || { echo "examples/$f differs from what make_examples draws" >&2; status=1; }
done
[ "$(cd "$scratch" && find . -type f | LC_ALL=C sort)" = "$(printf './cove/cove.bmp\n./harbour/background.csv\n./harbour/stage1.bmp\n./harbour/stage2.bmp')" ] ||
  { echo "make_examples left other files" >&2; status=1; }
exit $status

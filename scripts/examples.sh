#!/usr/bin/env bash
# Converts the three examples with vardune-cli and prints one line per stage.
# Usage: scripts/examples.sh [build-dir] [out-dir]   (defaults: build, out)
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-out}
cli="$build/vardune-cli"
[ -x "$cli" ] || { echo "examples: $cli is missing; run 'make build' first" >&2; exit 1; }

# DIR NAME STATUS [NOTE]: patterns in use (the CLI's count), cells, cells with a footing
# code, and how many of the eight output files are there.
report() {
  local dir=$1 name=$2 status=$3 note=${4:-}
  local patterns=${status##*BGパターン数：}
  patterns=${patterns%%[!0-9]*}
  local cells=$(($(stat -c %s "$dir/$name.mdt") / 2))
  local footing
  footing=$(tr -d '\000' <"$dir/$name.pwm" | wc -c)
  local files=0
  for suffix in .bmp _a.bmp .mdt .pwm _pworld.csv _code.bmp _def.bmp .log; do
    [ -f "$dir/$name$suffix" ] && files=$((files + 1))
  done
  echo "$dir/$name: $patterns patterns$note, $cells cells, $footing footing cells, $files files written"
}

mkdir -p "$out/cove" "$out/harbour"

# 1. A 4-bit picture in one palette: the simplest case.
status=$("$cli" convert examples/cove/cove.bmp --out-dir "$out/cove" --name COVE --force)
report "$out/cove" COVE "$status"

# 2. 8 bits, six palette blocks; --auto names it BG_ST1 and finds background.csv beside it.
status=$("$cli" convert examples/harbour/stage1.bmp --auto --out-dir "$out/harbour" --force)
report "$out/harbour" BG_ST1 "$status"

# 3. Stage 1's chip image as preset: shared tiles keep their numbers, new ones start at 080.
status=$("$cli" convert examples/harbour/stage2.bmp --auto --out-dir "$out/harbour" \
  --preset "$out/harbour/BG_ST1.bmp" --offset 080 --force)
report "$out/harbour" BG_ST2 "$status" " (new from 080)"

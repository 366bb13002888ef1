#!/usr/bin/env bash
# Makes docs/screenshot.png (Japanese) and docs/screenshot-en.png (English): the real window
# under Xvfb with the harbour's first stage loaded and converted (outputs in out/screenshot/),
# grabbed by the window itself.
# Usage: scripts/screenshot.sh [build-dir]   (default: build)
# VARDUNE_SHOT_SOURCE / VARDUNE_SHOT_FOOTING override the example's source and footing CSV.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[[ $build = /* ]] || build="$root/$build"
exe="$build/tests/shot/vardune-shot"
[ -x "$exe" ] || { echo "screenshot: $exe not built" >&2; exit 1; }

cd "$root" # the fields show paths relative to the repository
source_bmp=${VARDUNE_SHOT_SOURCE:-examples/harbour/stage1.bmp}
footing=${VARDUNE_SHOT_FOOTING-}
if [ -z "${VARDUNE_SHOT_FOOTING+set}" ] && [ -f examples/harbour/background.csv ]; then
  footing=examples/harbour/background.csv
fi
[ -f "$source_bmp" ] || { echo "screenshot: no source $source_bmp" >&2; exit 1; }
out=out/screenshot
rm -rf "$out" && mkdir -p "$out" docs

# shellcheck source=xvfb.sh
. "$root/scripts/xvfb.sh"
xvfb_start || exit 1

# The window in Japanese, the tool's own language, and in English, for the walkthrough.
for shot in "ja docs/screenshot.png" "en docs/screenshot-en.png"; do
  read -r lang file <<<"$shot"
  VARDUNE_LANG=$lang QT_QPA_PLATFORM=xcb \
    VARDUNE_SHOT_FILE=$file VARDUNE_SHOT_SOURCE="$source_bmp" VARDUNE_SHOT_FOOTING="$footing" \
    VARDUNE_SHOT_OUTDIR="$out" VARDUNE_SHOT_NAME=BG_ST1 "$exe"
  echo "screenshot: $file (outputs in $out/)"
done

#!/usr/bin/env bash
# Converts the example stage with vardune-cli into out/ and lists what it wrote; then opens
# the window when a display is present and the window was built.
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build}"
cli="$build/vardune-cli"
window="$build/app/qt/vardune"

if [ ! -x "$cli" ]; then
  echo "run: $cli is missing; run 'make build' first" >&2
  exit 1
fi

mkdir -p out
echo "Converting examples/stage1.bmp into out/ ..."
"$cli" convert examples/stage1.bmp --auto --out-dir out --force
echo
echo "Written:"
for f in out/BG_ST1.bmp out/BG_ST1_a.bmp out/BG_ST1.mdt out/BG_ST1.pwm out/BG_ST1_pworld.csv \
         out/BG_ST1_code.bmp out/BG_ST1_def.bmp out/BG_ST1.log; do
  printf '  %-26s %8d bytes\n' "$f" "$(stat -c %s "$f")"
done
echo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$window" ]; then
  echo "Opening the window ($window) ..."
  exec "$window"
elif [ -x "$window" ]; then
  echo "No display here. To open the window on a desktop: $window"
  echo "(fill in examples/stage1.bmp as the source BMP, press 読み込み, then 変換して保存)"
else
  echo "The window was not built (it needs Qt 6 Widgets); once built, open it with: $window"
fi

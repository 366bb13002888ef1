#!/usr/bin/env bash
# Converts the three examples with vardune-cli into out/ (one line per stage); then opens
# the window when a display is present and the window was built.
set -euo pipefail

cd "$(dirname "$0")/.."
build="${1:-build}"
window="$build/app/qt/vardune"

scripts/examples.sh "$build" out

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$window" ]; then
  echo "Opening the window ($window) ..."
  exec "$window"
elif [ -x "$window" ]; then
  echo "No display here. To open the window on a desktop: $window"
  echo "(fill in examples/harbour/stage1.bmp as the source BMP, press 読み込み (Load), then 変換して保存 (Convert and save))"
else
  echo "The window was not built (it needs Qt 6 Widgets); once built, open it with: $window"
fi

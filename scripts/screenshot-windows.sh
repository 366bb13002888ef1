#!/usr/bin/env bash
# Makes docs/screenshot-windows.png: the Win32 window under Wine in Xvfb, the harbour's first
# stage loaded and converted, copied from the window's own DC by its self-test.
# Usage: scripts/screenshot-windows.sh [build-dir] [jobs]   (default: build-windows 2)
# Reuses the build folder's Wine prefix when `make test-windows` has made one, else makes it.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)"
jobs="${2:-2}"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVARDUNE_WITH_QT=OFF -DVARDUNE_WITH_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vardune_window_selftest

# shellcheck source=wine-window.sh
. "$root/scripts/wine-window.sh"
wine_env "$build"
wine_prefix_ready

shot="$WINEPREFIX/drive_c/screenshot-windows.bmp"
rm -f "$shot"
VARDUNE_SHOT='C:\screenshot-windows.bmp' wine_window_run_selftest "$build/vardune_window_selftest.exe" "$root/examples"
mkdir -p "$root/docs"
python3 "$root/scripts/bmp_to_png.py" "$shot" "$root/docs/screenshot-windows.png"
echo "screenshot: docs/screenshot-windows.png"

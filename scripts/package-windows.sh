#!/usr/bin/env bash
# Cross-builds the Windows programs with MinGW-w64 and packs them into
# vardune-VERSION-setup.exe (CPack, NSIS) in the build folder.
# usage: scripts/package-windows.sh [BUILD-WINDOWS] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)"
jobs="${2:-2}"
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVARDUNE_WITH_QT=OFF -DVARDUNE_WITH_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target windows-programs
(cd "$build" && cpack -G NSIS >/dev/null)
ls "$build"/vardune-*-setup.exe

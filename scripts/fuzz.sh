#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake option VARDUNE_FUZZ: clang, ASan + UBSan, the engine
# library instrumented) and runs each for a while on a corpus seeded from the tree.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (needs clang and libclang-rt-14-dev)
# With 0 seconds each target only runs its seeds once: the build and a smoke run.
# Give one target per call to run several side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=${*:-fuzz_bmp fuzz_png fuzz_footing}
out=${FUZZ_BUILD:-"$root/build-fuzz"}
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVARDUNE_FUZZ=ON \
  -DVARDUNE_WITH_QT=OFF -DVARDUNE_WITH_BENCH=OFF -DVARDUNE_WITH_TESTS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$out" -j "${JOBS:-2}" --target $targets
for target in $targets; do
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  if [ "$target" = fuzz_bmp ]; then cp -n "$root"/tests/data/bmpsuite/*/*.bmp "$corpus"/ 2>/dev/null || true; fi
  if [ "$target" = fuzz_png ]; then cp -n "$root"/res/*.png "$corpus"/ 2>/dev/null || true; fi
  if [ "$target" = fuzz_footing ]; then
    for f in "$root"/tests/data/reference/*/footing.csv; do cp "$f" "$corpus/$(basename "$(dirname "$f")").csv"; done
  fi
  if [ "$seconds" = 0 ]; then
    "$out/tests/fuzz/$target" -runs=0 -rss_limit_mb=2048 -max_len=65536 "$corpus" 2>"$out/$target.log" ||
      { cat "$out/$target.log" >&2; exit 1; }
    echo "$target: $(grep -o 'INITED.*' "$out/$target.log" | head -1)"
  else
    "$out/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 "$corpus"
  fi
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a while.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (needs clang and libclang-rt-14-dev)
# Give one target per call to run several side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=${*:-fuzz_bmp fuzz_footing}
out="$root/build-fuzz"
mkdir -p "$out"
engine=$(ls "$root"/core/*.cpp "$root"/convert/*.cpp "$root"/output/*.cpp "$root"/platform/*.cpp)
for target in $targets; do
  clang++ -std=c++20 -pthread -O1 -g -fsanitize=fuzzer,address,undefined -I "$root" \
    "$root/tests/fuzz/$target.cpp" $engine -o "$out/$target"
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  if [ "$target" = fuzz_bmp ]; then cp -n "$root"/tests/data/bmpsuite/*/*.bmp "$corpus"/ 2>/dev/null || true; fi
  if [ "$target" = fuzz_footing ]; then
    for f in "$root"/tests/data/reference/*/footing.csv; do cp "$f" "$corpus/$(basename "$(dirname "$f")").csv"; done
  fi
  "$out/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 "$corpus"
done

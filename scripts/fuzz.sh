#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake option VARDUNE_FUZZ: clang, ASan + UBSan, the engine
# library instrumented) and runs each for a while on a corpus seeded from the tree. The
# targets and their seeds are CMake's (tests/fuzz/CMakeLists.txt): every one it defines.
# Usage: scripts/fuzz.sh [seconds-per-target] [target...]   (needs clang and libclang-rt-14-dev)
# With 0 seconds each target only runs its seeds once: the build and a smoke run.
# Give one target per call to run several side by side.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
out=${FUZZ_BUILD:-"$root/build-fuzz"}
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DVARDUNE_FUZZ=ON \
  -DVARDUNE_WITH_QT=OFF -DVARDUNE_WITH_BENCH=OFF -DVARDUNE_WITH_TESTS=OFF >/dev/null
listing="$out/fuzz_targets.txt"
mapfile -t defined < <(cut -f1 "$listing")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${defined[@]}")
for target in "${targets[@]}"; do
  printf '%s\n' "${defined[@]}" | grep -qx "$target" || { echo "fuzz.sh: no fuzz target $target" >&2; exit 2; }
done
cmake --build "$out" -j "${JOBS:-2}" --target "${targets[@]}"
for target in "${targets[@]}"; do
  corpus="$out/corpus-$target"
  mkdir -p "$corpus"
  # Each seed under its path in the tree, so two files of one name both seed the corpus.
  while IFS= read -r seed; do
    cp -n "$seed" "$corpus/$(realpath --relative-to="$root" "$seed" | tr / _)"
  done < <(grep -P "^$target\t" "$listing" | cut -f2- | tr '\t' '\n' | sed '/^$/d')
  if [ "$seconds" = 0 ]; then
    "$out/tests/fuzz/$target" -runs=0 -rss_limit_mb=2048 -max_len=65536 "$corpus" 2>"$out/$target.log" ||
      { cat "$out/$target.log" >&2; exit 1; }
    echo "$target: $(grep -o 'INITED.*' "$out/$target.log" | head -1)"
  else
    "$out/tests/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 "$corpus"
  fi
done

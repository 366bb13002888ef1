#!/usr/bin/env bash
# `make run`'s script in an English, a Japanese and the C.UTF-8 locale: it succeeds and
# prints its summary in the user's language from the runs' values; then the documents'
# command checks, which must not depend on the locale either.
# Usage: check_locales.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/examples" "$root/scripts" "$scratch/"
ln -s "$build" "$scratch/build"
unset DISPLAY WAYLAND_DISPLAY VARDUNE_LANG LANGUAGE LC_MESSAGES
export QT_QPA_PLATFORM=offscreen

ja=("out/cove/COVE：パターン53個、セル192個、足場コードのあるセル0個、出力ファイル8個"
  "out/harbour/BG_ST1：パターン53個、セル640個、足場コードのあるセル242個、出力ファイル8個"
  "out/harbour/BG_ST2：パターン148個（080から新規）、セル640個、足場コードのあるセル252個、出力ファイル8個")
en=("out/cove/COVE: 53 patterns, 192 cells, 0 footing cells, 8 files written"
  "out/harbour/BG_ST1: 53 patterns, 640 cells, 242 footing cells, 8 files written"
  "out/harbour/BG_ST2: 148 patterns (new from 080), 640 cells, 252 footing cells, 8 files written")

failures=0
fail() { echo "locales: $*"; failures=$((failures + 1)); }

for locale in en_US.UTF-8 ja_JP.UTF-8 C.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qx "${locale%.UTF-8}.utf8"; then
    fail "$locale is not generated here (scripts/setup.sh generates it)"
    continue
  fi
  rm -rf "$scratch/out"
  summary=$(cd "$scratch" && LANG=$locale LC_ALL=$locale scripts/run.sh build 2>/dev/null </dev/null) ||
    fail "$locale: make run's script failed"
  if [ "$locale" = en_US.UTF-8 ]; then want=("${en[@]}"); else want=("${ja[@]}"); fi
  for line in "${want[@]}"; do
    grep -qxF "$line" <<<"$summary" || fail "$locale: make run did not print '$line'; it printed:"$'\n'"$summary"
  done
  for check in check_walkthrough.sh check_preparing_pictures.sh; do
    LANG=$locale LC_ALL=$locale bash "$root/tests/$check" "$build" >"$scratch/.check" 2>&1 ||
      { fail "$locale: $check failed:"; cat "$scratch/.check"; }
  done
done
echo "locales: $failures failed"
[ $failures -eq 0 ]

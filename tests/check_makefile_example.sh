#!/usr/bin/env bash
# The README's Makefile with --depfile, run on the harbour example: it builds the set, is
# then up to date, and builds again when a file only the dependency file names changes.
# Usage: check_makefile_example.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/examples"
cp -r "$root/examples/harbour" "$scratch/examples/"
# The README's one ```make block, as it stands.
sed -n '/^```make$/,/^```$/p' "$root/README.md" | sed '1d;$d' >"$scratch/Makefile"
grep -q -- '--depfile' "$scratch/Makefile" || { echo "makefile: README has no make block with --depfile"; exit 1; }
unset VARDUNE_LANG
run() { make -C "$scratch" --no-print-directory VARDUNE_CLI="$build/vardune-cli" "$@" >"$scratch/.out" 2>&1; }

failures=0
fail() { echo "makefile: $*"; cat "$scratch/.out"; failures=$((failures + 1)); }
run || fail "the first make failed"
[ "$(find "$scratch/gfx" -name 'BG_ST*' | wc -l)" -eq 16 ] || fail "the first make did not write both stages"
grep -q 'background.csv' "$scratch/gfx/stages.d" || fail "the dependency file does not name the footing CSV"
run -q && : || fail "make is not up to date after the build"
# The footing CSV, which only the dependency file names, made newer than every output.
touch -d "@$(($(date +%s) - 10))" "$scratch"/gfx/*
touch "$scratch/examples/harbour/background.csv"
run -q && fail "make does not see the changed footing CSV"
run || fail "the second make failed"
run -q || fail "make is not up to date after the second build"
echo "makefile: $failures failed"
[ $failures -eq 0 ]

#!/usr/bin/env bash
# Runs every command of docs/walkthrough.md's console blocks ("$ " lines) and checks that
# it prints the lines shown under it; a "..." line stands for any lines. The commands run
# in a scratch copy of examples/ and scripts/ with build/ linked to the real build, so
# nothing in the repository changes. `make run` and `make docs` build and then run their
# scripts; the build is done, so their scripts run.
# Usage: check_walkthrough.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
doc="$root/docs/walkthrough.md"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/examples" "$root/scripts" "$scratch/"
ln -s "$build" "$scratch/build"
unset DISPLAY WAYLAND_DISPLAY
export QT_QPA_PLATFORM=offscreen
# The walkthrough shows the tool's own (Japanese) texts, whatever this machine's language.
export VARDUNE_LANG=ja
# The commands' own output (ls's order, sort's) is the C locale's whatever this machine's is.
unset LANGUAGE
export LC_ALL=C.UTF-8

for target in run docs; do
  grep -q "scripts/$target.sh" "$root/Makefile" || { echo "Makefile: 'make $target' no longer runs scripts/$target.sh"; exit 1; }
done

failures=0
commands=0

# shellcheck source=tests/doc_commands.sh
. "$root/tests/doc_commands.sh"

check() { # COMMAND EXPECTED-FILE
  local cmd=$1 run=$1
  case "$cmd" in
    "make run") run="scripts/run.sh build" ;;
    "make docs") run="scripts/docs.sh build" ;;
  esac
  commands=$((commands + 1))
  (cd "$scratch" && bash -c "$run" </dev/null 2>&1) | sed 's/\r$//' >"$scratch/.got"
  local status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ] || ! matches "$2" "$scratch/.got"; then
    echo "walkthrough: '$cmd' (exit $status) printed:"
    sed 's/^/  | /' "$scratch/.got"
    echo "but the walkthrough shows:"
    sed 's/^/  | /' "$2"
    failures=$((failures + 1))
  fi
}

in_block=0
cmd=""
expected="$scratch/.want"
while IFS= read -r line; do
  if [ $in_block = 0 ]; then
    [ "$line" = '```console' ] && in_block=1 && cmd=""
    continue
  fi
  if [ "$line" = '```' ] || [[ $line == '$ '* ]]; then
    [ -n "$cmd" ] && check "$cmd" "$expected"
    if [ "$line" = '```' ]; then in_block=0; cmd=""; else cmd=${line#\$ }; : >"$expected"; fi
    continue
  fi
  printf '%s\n' "$line" >>"$expected"
done <"$doc"

[ $commands -gt 0 ] || { echo "walkthrough: no commands found"; exit 1; }
echo "walkthrough: $commands commands, $failures failed"
[ $failures -eq 0 ]

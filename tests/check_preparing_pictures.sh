#!/usr/bin/env bash
# Runs every command of docs/preparing-pictures.md's console blocks ("$ " lines) in order,
# in a scratch copy of examples/ with build/ linked to the real build, and checks that
# each prints the lines shown under it ("..." stands for any lines). Commands that are
# shown failing fail here too: the printed lines are what counts, not the exit status.
# Usage: check_preparing_pictures.sh BUILD_DIR
set -uo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
doc="$root/docs/preparing-pictures.md"
command -v convert >/dev/null && convert -version 2>/dev/null | grep -q ImageMagick || {
  echo "preparing-pictures: ImageMagick's convert is needed (scripts/setup.sh installs it)"
  exit 1
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/examples" "$scratch/"
ln -s "$build" "$scratch/build"
# The guide shows the English texts.
export VARDUNE_LANG=en
# The commands' own output (ls's order, sort's) is the C locale's whatever this machine's is.
unset LANGUAGE
export LC_ALL=C.UTF-8

# shellcheck source=tests/doc_commands.sh
. "$root/tests/doc_commands.sh"

failures=0
commands=0
check() { # COMMAND EXPECTED-FILE
  commands=$((commands + 1))
  (cd "$scratch" && bash -c "$1" </dev/null 2>&1) | sed 's/\r$//' >"$scratch/.got"
  if ! matches "$2" "$scratch/.got"; then
    echo "preparing-pictures: '$1' printed:"
    sed 's/^/  | /' "$scratch/.got"
    echo "  expected:"
    sed 's/^/  | /' "$2"
    failures=$((failures + 1))
  fi
}

inblock=0
cmd=""
: >"$scratch/.want"
while IFS= read -r line || [ -n "$line" ]; do
  if [ $inblock = 0 ]; then
    [ "$line" = '```console' ] && inblock=1
    continue
  fi
  if [ "$line" = '```' ] || [[ "$line" == '$ '* ]]; then
    [ -n "$cmd" ] && check "$cmd" "$scratch/.want"
    cmd=""
    : >"$scratch/.want"
    if [ "$line" = '```' ]; then inblock=0; else cmd=${line#\$ }; fi
    continue
  fi
  printf '%s\n' "$line" >>"$scratch/.want"
done <"$doc"

[ $commands -gt 0 ] || { echo "preparing-pictures: no commands found"; exit 1; }
echo "preparing-pictures: $commands commands, $failures failed"
[ $failures -eq 0 ]

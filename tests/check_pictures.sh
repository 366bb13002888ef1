#!/usr/bin/env bash
# The committed walkthrough pictures are what the examples' outputs give now. The examples
# are converted in a scratch copy, so a run that writes beside its inputs leaves the tree as
# it was.
# Usage: check_pictures.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$root/examples" "$root/scripts" "$scratch/"
"$scratch/scripts/examples.sh" "$build" "$scratch/out" >/dev/null
cd "$scratch"
"$build/docs/make_pictures/make_pictures" "$scratch/out" "$root/docs/pictures" --check

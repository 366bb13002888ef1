#!/usr/bin/env bash
# The committed walkthrough pictures are what the examples' outputs give now.
# Usage: check_pictures.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
scripts/examples.sh "$build" "$scratch/out" >/dev/null
"$build/docs/make_pictures/make_pictures" "$scratch/out" docs/pictures --check

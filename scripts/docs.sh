#!/usr/bin/env bash
# Remakes the walkthrough's pictures (docs/pictures/) from the examples' outputs in out/.
# Usage: scripts/docs.sh [build-dir]   (default: build)
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
tool="$build/docs/make_pictures/make_pictures"
[ -x "$tool" ] || { echo "docs: $tool is not built (it needs Qt 6)" >&2; exit 1; }
scripts/examples.sh "$build" out
mkdir -p docs/pictures
"$tool" out docs/pictures

#!/usr/bin/env bash
# Converts the three examples with vardune-cli build and prints one line per stage, in the
# user's language, from the values the runs give.
# Usage: scripts/examples.sh [build-dir] [out-dir]   (defaults: build, out)
set -euo pipefail

cd "$(dirname "$0")/.."
build=${1:-build}
out=${2:-out}
cli="$build/vardune-cli"
[ -x "$cli" ] || { echo "examples: $cli is missing; run 'make build' first" >&2; exit 1; }

mkdir -p "$out/cove" "$out/harbour"

# 1. A 4-bit picture in one palette: the simplest case.
"$cli" build examples/cove/cove.toml --out-dir "$out/cove" --force

# 2. and 3. The harbour's two stages as one set: stage 2 starts from stage 1's chip image,
# so shared tiles keep their numbers; its new ones start at 080.
"$cli" build examples/harbour/harbour.toml --out-dir "$out/harbour" --force

#!/usr/bin/env bash
# Fails, naming them, when C++ files differ from what clang-format makes of them with
# the tree's .clang-format; with --fix it formats them in place instead (`make format`).
#
# Every tracked .c/.cc/.cpp/.h/.hpp file is covered. platform/cp932_table.inc is not: it
# is written by scripts/gen_cp932_table.py, and its layout is the generator's.
#
# Another clang-format major version lays some lines out differently, so only 14 (Debian
# 12's) is trusted. Without it the check is skipped (exit 77, which CTest reports as
# skipped), except under CI=true, where it fails: CI must never pass a check it did not run.
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
[ "${1:-}" = "--fix" ] && fix=1
wanted=14

unavailable() {
  echo "check_format: $1" >&2
  echo "check_format: install Debian's clang-format package (scripts/setup.sh does)." >&2
  if [ "$fix" = 1 ] || [ "${CI:-}" = "true" ]; then exit 1; fi
  exit 77
}

tool=""
for candidate in "clang-format-$wanted" clang-format; do
  if command -v "$candidate" >/dev/null; then tool="$candidate"; break; fi
done
[ -n "$tool" ] || unavailable "clang-format is not installed."
version="$("$tool" --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')"
[ "$version" = "$wanted" ] || unavailable "$tool is version ${version:-unknown}, the layout is defined for $wanted."
[ -f .clang-format ] || { echo "check_format: .clang-format is missing" >&2; exit 1; }

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp')
else
  # A source tree without git (an unpacked archive): the source folders, build output aside.
  mapfile -t files < <(find app bench cli convert core docs engine examples output picture platform run text tests \
    -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "check_format: no C++ files found" >&2; exit 1; }

if [ "$fix" = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$tool" -i --style=file
  echo "check_format: formatted ${#files[@]} files with $tool"
  exit 0
fi

# One run over all files; each difference is reported as "file:line:col: error: ...".
status=0
report="$(printf '%s\0' "${files[@]}" | xargs -0 "$tool" --dry-run --Werror --style=file 2>&1)" || status=$?
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} of ${#files[@]} files are not formatted (run \`make format\`):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
if [ "$status" != 0 ]; then
  # Not a layout difference: clang-format itself failed.
  echo "check_format: $tool failed (status $status):" >&2
  printf '%s\n' "$report" | head -20 >&2
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"

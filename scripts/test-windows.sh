#!/usr/bin/env bash
# Cross-builds vardune-cli.exe and the unit tests for 64-bit Windows and runs them under
# Wine in a prefix made fresh for this run: the suite, then the golden conversions from a
# folder with a Japanese name and a space, in an English and a Japanese locale.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)"
jobs="${2:-2}"
seconds() { date +%s; }

t0=$(seconds)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DVARDUNE_WITH_QT=OFF -DVARDUNE_WITH_BENCH=OFF -DVARDUNE_WITH_PNG=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target vardune-cli vardune_tests
cmake --build "$build" -j "$jobs" --target vardune vardune_window_selftest
t1=$(seconds)

# No display, no Mono or Gecko prompts, no debug chatter, nothing read from stdin.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
# Wine reads Unix file names in the Unix locale and takes the Windows one (code page 932
# for Japanese) from it, so both locales are compiled here, beside the build.
export LOCPATH="$build/locale"
mkdir -p "$LOCPATH"
for l in en_US ja_JP; do
  [ -d "$LOCPATH/$l.UTF-8" ] || localedef -i "$l" -f UTF-8 "$LOCPATH/$l.UTF-8" || [ -d "$LOCPATH/$l.UTF-8" ]
done
wineboot -i </dev/null >/dev/null 2>&1
wineserver -w </dev/null # the prefix is complete once its first server has ended
# shellcheck source=wine-window.sh
. "$root/scripts/wine-window.sh"
wine_window_prepare_prefix
t2=$(seconds)

locales="${VARDUNE_LOCALES:-en_US.UTF-8 ja_JP.UTF-8}"
for locale in $locales; do
  echo "unit suite under Wine, $locale:"
  (cd "$build" && LANG="$locale" LC_ALL="$locale" ctest --output-on-failure </dev/null)
done
t3=$(seconds)

cli="$build/vardune-cli.exe"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
for locale in $locales; do
  for case_dir in "$root"/tests/data/reference/*/; do
    name="$(basename "$case_dir")"
    dir="$work/$locale/表示 ステージ/$name"
    mkdir -p "$dir/out"
    find "$case_dir" -maxdepth 1 -type f ! -name cmd.txt -exec cp {} "$dir/" \;
    read -r -a args <"$case_dir/cmd.txt"
    status=0
    (cd "$dir" && LANG="$locale" LC_ALL="$locale" wine "$cli" convert "${args[@]}" \
       </dev/null >"$dir/stdout" 2>"$dir/stderr") || status=$?
    problems=()
    [ "$status" = "$(tr -d '\r\n' <"$case_dir/expected/_exit.txt")" ] || problems+=("exit status $status")
    # The message comes first, as bytes: UTF-8 and LF, as on Linux (the status lines follow).
    head -c "$(stat -c %s "$case_dir/expected/_stdout.txt")" "$dir/stdout" \
      | cmp -s - "$case_dir/expected/_stdout.txt" || problems+=("stdout")
    for f in "$case_dir"/expected/*; do
      base="$(basename "$f")"
      case "$base" in _*) continue ;; esac
      cmp -s "$f" "$dir/out/$base" || problems+=("$base")
    done
    [ "$(ls "$dir/out" | wc -l)" = "$(ls "$case_dir/expected" | grep -vc '^_')" ] || problems+=("extra files")
    if [ ${#problems[@]} -eq 0 ]; then
      echo "golden $name ($locale): byte-identical"
    else
      echo "golden $name ($locale): DIFFERS: ${problems[*]}" >&2
      head -c 2000 "$dir/stderr" >&2
      failed=1
    fi
  done
done
t4=$(seconds)

# The window: its self-test in a Japanese session under Xvfb, on the harbour example in a
# folder with a Japanese name and a space on drive C:.
echo "window self-test under Wine (ja_JP.UTF-8):"
wine_window_run_selftest "$build/vardune_window_selftest.exe" "$root/examples" || failed=1
t5=$(seconds)

echo "test-windows: build $((t1 - t0)) s, fresh Wine prefix $((t2 - t1)) s, suites $((t3 - t2)) s," \
  "golden runs $((t4 - t3)) s, window self-test $((t5 - t4)) s"
exit $failed

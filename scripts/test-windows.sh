#!/usr/bin/env bash
# Cross-builds vardune-cli.exe, its installer, the unit tests and the window's self-test for
# 64-bit Windows and runs them under Wine: the suite (its golden conversions from a folder
# with a Japanese name and a space) in an English and a Japanese locale, the window's
# self-test, then the installer's silent install and uninstall. The build folder's Wine
# prefix is made once, while the programs compile, and kept for later runs.
# Usage: scripts/test-windows.sh [build-dir] [jobs] [build|run|all]   (default: build-windows 2 all)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(mkdir -p "${1:-build-windows}" && cd "${1:-build-windows}" && pwd)"
jobs="${2:-2}"
mode="${3:-all}"
seconds() { date +%s; }

# No display, nothing read from stdin. The goldens hold the tool's own (Japanese) texts,
# whatever the prefix's language.
export VARDUNE_LANG=ja DISPLAY=
unset WAYLAND_DISPLAY
# shellcheck source=wine-window.sh
. "$root/scripts/wine-window.sh"
wine_env "$build"

if [ "$mode" != run ]; then
  t0=$(seconds)
  # The prefix is made beside the compiler: wineboot mostly waits.
  wine_prefix_ready >"$build/wineprefix.log" 2>&1 &
  prefix_job=$!
  trap 'wait' EXIT # a failed build still leaves a whole prefix, not a half-made one
  "$root/scripts/package-windows.sh" "$build" "$jobs" # both programs and the installer
  cmake --build "$build" -j "$jobs" --target vardune_tests vardune_window_selftest
  t1=$(seconds)
  wait "$prefix_job" || { cat "$build/wineprefix.log" >&2; exit 1; }
  cat "$build/wineprefix.log"
  echo "test-windows: build $((t1 - t0)) s, then waited $(($(seconds) - t1)) s for the Wine prefix"
fi
[ "$mode" != build ] || exit 0
wine_prefix_ready # at once when the build made it

t2=$(seconds)
locales="${VARDUNE_LOCALES:-en_US.UTF-8 ja_JP.UTF-8}"
failed=0
digest="$build/unit-suite-failures.txt" # the suites' output is long: their failures are repeated last
: >"$digest"
for locale in $locales; do
  echo "unit suite under Wine, $locale:"
  log="$build/unit-suite-$locale.log"
  if ! (cd "$build" && LANG="$locale" LC_ALL="$locale" ctest --output-on-failure </dev/null) >"$log" 2>&1; then
    failed=1
    {
      echo "failed under Wine, $locale (each failed test from its start, then the suite's last lines):"
      awk '{ sub(/\r$/, "") } /^\[ RUN      \]/ { block = "" } { block = block $0 "\n" }
           /^\[  FAILED  \].* \([0-9]+ ms\)$/ { printf "%s", block }' "$log"
      tail -n 12 "$log"
    } >>"$digest"
  fi
  cat "$log"
done
t3=$(seconds)

# The window: its self-test in a Japanese session under Xvfb, on the harbour example in a
# folder with a Japanese name and a space on drive C:.
echo "window self-test under Wine (ja_JP.UTF-8):"
wine_window_run_selftest "$build/vardune_window_selftest.exe" "$root/examples" || failed=1
t4=$(seconds)

# The installer in this prefix: silent install, the installed programs run, silent uninstall.
"$root/scripts/check-windows-installer.sh" "$build" || failed=1
t5=$(seconds)

cat "$digest"
echo "test-windows: suites $((t3 - t2)) s, window self-test $((t4 - t3)) s, installer $((t5 - t4)) s"
exit $failed

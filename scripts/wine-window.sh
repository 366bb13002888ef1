# shellcheck shell=bash
# Sourced by the scripts that run Vardune under Wine: one prefix per Windows build folder,
# made once and kept for every later run (suites, window, installer, screenshot), and an X
# display of its own for the window.

# shellcheck source=xvfb.sh
. "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"

# The settings every Wine run shares, for the build folder $1: no Mono or Gecko prompts,
# no debug chatter, locales compiled beside the build.
wine_env() {
  export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LOCPATH="$1/locale"
}

# Compiles the locales and makes the prefix unless a complete one is there. A prefix that
# still holds an installed Vardune (a run stopped between install and uninstall) is made
# afresh, so the installer check always starts from a clean one.
wine_prefix_ready() {
  local l
  # Wine reads Unix file names in the Unix locale and takes the Windows one (code page 932
  # for Japanese) from it, so both locales are compiled here.
  mkdir -p "$LOCPATH"
  for l in en_US ja_JP; do
    [ -d "$LOCPATH/$l.UTF-8" ] || localedef -i "$l" -f UTF-8 "$LOCPATH/$l.UTF-8" || [ -d "$LOCPATH/$l.UTF-8" ]
  done
  if [ -f "$WINEPREFIX/.vardune-ready" ] && [ ! -e "$WINEPREFIX/drive_c/Program Files/Vardune" ]; then
    echo "Wine prefix: reused $WINEPREFIX"
    return 0
  fi
  rm -rf "$WINEPREFIX"
  DISPLAY='' wineboot -i </dev/null >/dev/null 2>&1
  wineserver -w </dev/null # the prefix is complete once its first server has ended
  wine_window_prepare_prefix
  touch "$WINEPREFIX/.vardune-ready"
  echo "Wine prefix: made $WINEPREFIX"
}

# Starts Xvfb and exports DISPLAY; it is stopped when the shell exits.
wine_window_start_display() {
  # A server started without a display (the suites') must end first: its desktop has none.
  wineserver -w </dev/null
  xvfb_start
}

# Japanese in the dialog font (IPAGothic stands in for MS UI Gothic, else every character
# is an empty box), the title-bar glyphs (Marlett), and windows that Wine draws itself
# without a window manager: unmanaged windows end the 2 s stall after every box.
# Part of making the prefix.
wine_window_prepare_prefix() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" reg
  mkdir -p "$fonts"
  ln -sf /usr/share/wine/fonts/marlett.ttf "$fonts/marlett.ttf"
  reg="$(mktemp --suffix=.reg)"
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"MS UI Gothic"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"
REG
  DISPLAY='' wine regedit /S "$(DISPLAY='' winepath -w "$reg")" </dev/null >/dev/null 2>&1
  wineserver -w </dev/null
  rm -f "$reg"
}

# Runs the window's self-test (and with VARDUNE_SHOT=C:\\path.bmp keeps its picture) on the
# harbour example copied to "C:\ステージ 素材", in its own X display.
wine_window_run_selftest() {
  local exe="$1" examples="$2" work="$WINEPREFIX/drive_c/ステージ 素材"
  rm -rf "$work"
  mkdir -p "$work/出力"
  cp "$examples/harbour/stage1.bmp" "$examples/harbour/background.csv" "$examples/cove/cove.bmp" "$work/"
  echo "not a picture" >"$work/bad.bmp"
  (
    wine_window_start_display
    cd "$work"
    status=0
    VARDUNE_LANG=ja LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 wine "$exe" stage1.bmp background.csv </dev/null || status=$?
    wineserver -w </dev/null # the prefix's own processes end before their display does
    exit $status
  )
}

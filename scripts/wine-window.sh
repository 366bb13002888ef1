# Sourced by the scripts that run the Win32 window under Wine: an X display of its own
# (Xvfb) and the prefix made ready for a window (call after the prefix exists).

# Starts Xvfb on a free display and exports DISPLAY; it is stopped when the shell exits.
wine_window_start_display() {
  # A server started without a display (the suites') must end first: its desktop has none.
  wineserver -w </dev/null
  local display=99
  while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  wine_window_xvfb=$!
  trap 'kill "$wine_window_xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    kill -0 "$wine_window_xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$display"
}

# Japanese in the dialog font (IPAGothic stands in for MS UI Gothic, else every character
# is an empty box), the title-bar glyphs (Marlett), and windows that Wine draws itself
# without a window manager: unmanaged windows end the 2 s stall after every box.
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
  wine regedit /S "$(winepath -w "$reg")" </dev/null >/dev/null 2>&1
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

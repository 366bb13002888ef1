# shellcheck shell=bash
# Sourced by the scripts that show a window without a desktop: an X display of their own.

# Starts Xvfb (screen geometry $1, 1024x768x24 by default) and exports DISPLAY once it
# accepts clients; it is stopped when the shell exits. Xvfb picks the display number
# itself (-displayfd), so runs side by side never take the same one.
xvfb_start() {
  local geometry="${1:-1024x768x24}" number="" previous
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; return 1; }
  xvfb_number_file="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp 3>"$xvfb_number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  previous="$(trap -p EXIT)"
  if [ -n "$previous" ]; then
    eval "${previous/#trap -- \'/trap -- \'xvfb_stop; }"
  else
    trap xvfb_stop EXIT
  fi
  for _ in $(seq 100); do
    number="$(tr -dc 0-9 <"$xvfb_number_file")"
    [ -n "$number" ] && [ -e "/tmp/.X11-unix/X$number" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start" >&2; return 1; }
    number=""
    sleep 0.1
  done
  [ -n "$number" ] || { echo "Xvfb gave no display in 10 s" >&2; return 1; }
  export DISPLAY=":$number"
}

xvfb_stop() {
  [ -n "${xvfb_pid:-}" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -f "$xvfb_number_file"
  xvfb_pid=""
}

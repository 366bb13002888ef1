#!/usr/bin/env bash
# Checks the Windows installer `make package-windows` made, in the Wine prefix WINEPREFIX:
# a silent install (/S) puts what the installer holds under Program Files with its Start-menu
# folder and uninstall entry; the installed vardune-cli.exe converts the example stage to
# the same bytes as the Linux build (or, without one, as the build's own .exe, which the
# golden runs tie to Linux); the installed window, when the installer holds one, shows
# itself; installing again elsewhere removes the older install whole, a folder holding a
# user's files is refused, and a silent uninstall leaves none of it behind and removes
# nothing it did not install.
# usage: scripts/check-windows-installer.sh BUILD-WINDOWS [LINUX-BUILD]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?Windows build folder}" && pwd)"
linux="${2:-$root/build}"
: "${WINEPREFIX:?a Wine prefix}"
fail() { echo "check-windows-installer: $*" >&2; exit 1; }

shopt -s nullglob
setups=("$build"/vardune-*-setup.exe)
[ ${#setups[@]} -eq 1 ] || fail "expected one vardune-VERSION-setup.exe in $build, found ${#setups[@]}"
setup="${setups[0]}"
staged="$build/_CPack_Packages/win64/NSIS/$(basename "$setup" .exe)"
[ -d "$staged" ] || fail "no staged tree at $staged"
contents=$(cd "$staged" && find . -type f | sort)
dir="$WINEPREFIX/drive_c/Program Files/Vardune"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vardune"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vardune'
open_with_key='HKLM\Software\Classes\Applications\vardune.exe\shell\open\command'
window=0
grep -qx './vardune.exe' <<<"$contents" && window=1
for f in ./vardune-cli.exe ./README.md ./LICENSE; do grep -qx "$f" <<<"$contents" || fail "the installer lacks $f"; done

echo "== silent install of $(basename "$setup") ($([ $window = 1 ] && echo "with" || echo "without") the window)"
wine "$setup" /S </dev/null
wineserver -w
[ "$(cd "$dir" && find . -type f | sort)" = "$(printf '%s\n' "$contents" ./Uninstall.exe | sort)" ] \
  || fail "installed files differ from the installer's: $(cd "$dir" && find . -type f | sort | tr '\n' ' ')"
for link in "Uninstall.lnk" "Vardune README.lnk" "Vardune command prompt.lnk"; do
  [ -f "$menu/$link" ] || fail "no Start-menu entry $link"
done
wine reg query "$uninstall_key" /v UninstallString </dev/null >/dev/null 2>&1 || fail "no uninstall entry"
if [ $window = 1 ]; then
  [ -f "$menu/Vardune.lnk" ] || fail "no Start-menu entry for the window"
  command=$(wine reg query "$open_with_key" </dev/null 2>/dev/null || true)
  grep -q 'vardune.exe" "%1"' <<<"$command" || fail "no Open with entry"
  for ext in bmp png; do
    wine reg query "HKLM\\Software\\Classes\\.$ext\\OpenWithList\\vardune.exe" </dev/null >/dev/null 2>&1 \
      || fail "vardune.exe is not in .$ext's Open with list"
  done
fi

echo "== the installed vardune-cli.exe on the example stage"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/installed" "$work/reference"
cp "$root/examples/harbour/stage1.bmp" "$root/examples/harbour/background.csv" "$work/"
(cd "$work" && wine "$dir/vardune-cli.exe" convert stage1.bmp --out-dir installed --name BG_ST1 \
  --footing background.csv --force --quiet </dev/null)
if [ -x "$linux/vardune-cli" ]; then
  reference="the Linux build's"
  (cd "$work" && "$linux/vardune-cli" convert stage1.bmp --out-dir reference --name BG_ST1 \
    --footing background.csv --force --quiet </dev/null)
else
  reference="the build's own .exe's"
  (cd "$work" && wine "$build/vardune-cli.exe" convert stage1.bmp --out-dir reference --name BG_ST1 \
    --footing background.csv --force --quiet </dev/null)
fi
[ "$(ls "$work/installed" | wc -l)" = 8 ] || fail "the installed vardune-cli.exe wrote $(ls "$work/installed" | wc -l) files"
diff -r "$work/installed" "$work/reference" || fail "the installed vardune-cli.exe wrote other bytes than $reference"
echo "the installed vardune-cli.exe wrote $reference bytes"

if [ $window = 1 ]; then
  echo "== the installed vardune.exe shows its window"
  if [ -z "${DISPLAY:-}" ]; then
    # shellcheck source=xvfb.sh
    . "$root/scripts/xvfb.sh"
    xvfb_start 1280x1024x24
  fi
  # A server started without a display (the CLI run's) must end first: its desktop has none.
  wineserver -w </dev/null
  wine "$dir/vardune.exe" </dev/null >/dev/null 2>&1 &
  app=$!
  seen=0
  for _ in $(seq 60); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Vardune"'; then seen=1; break; fi
    sleep 0.5
  done
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  wineserver -w
  if [ -n "${xvfb_pid:-}" ]; then xvfb_stop; export DISPLAY=; fi
  [ $seen = 1 ] || fail "no window named Vardune appeared"
  echo "a window named Vardune appeared"
fi

# Installs again into FOLDER (a Windows path under drive C:, without spaces: NSIS takes /D=
# only unquoted, and Wine quotes an argument with a space) and checks the outcome: ok (the
# older install is gone wherever it was, uninstaller included, and the entry names FOLDER)
# or refused (exit status not 0, nothing changed: the folder's files, the current install).
installed_at() { wine reg query "$uninstall_key" /v UninstallString </dev/null 2>/dev/null | tr -d '\r' \
  | sed -n 's/.*REG_SZ *"\{0,1\}\([^"]*\)\\Uninstall.exe.*/\1/p'; }
unix_path() { local p="${1#C:}"; echo "$WINEPREFIX/drive_c${p//\\//}"; }
install_into() {
  local folder="$1" expect="$2" before older status=0
  older=$(installed_at)
  before=$(cd "$(unix_path "$folder")" 2>/dev/null && find . -type f -exec md5sum {} + | sort || true)
  wine "$setup" /S "/D=$folder" </dev/null || status=$?
  wineserver -w
  if [ "$expect" = refused ]; then
    [ "$status" != 0 ] || fail "installing into $folder, which holds a user's files, did not fail"
    [ "$(cd "$(unix_path "$folder")" && find . -type f -exec md5sum {} + | sort)" = "$before" ] \
      || fail "refusing $folder changed its files"
    [ "$(installed_at)" = "$older" ] || fail "a refused install changed the current install's entry"
    [ -f "$(unix_path "$older")/Uninstall.exe" ] || fail "a refused install removed the current install"
    return
  fi
  [ "$status" = 0 ] || fail "installing into $folder failed ($status)"
  [ "$(installed_at)" = "$folder" ] || fail "the uninstall entry names $(installed_at), not $folder"
  [ "$(cd "$(unix_path "$folder")" && find . -type f | sort)" = "$(printf '%s\n' "$contents" ./Uninstall.exe | sort)" ] \
    || fail "installed files in $folder differ from the installer's"
  if [ -n "$older" ] && [ "$older" != "$folder" ]; then
    [ ! -e "$(unix_path "$older")" ] || fail "the older install is left: $(cd "$(unix_path "$older")" && find . | tr '\n' ' ')"
  fi
  [ -f "$menu/Uninstall.lnk" ] || fail "no Start-menu entry after installing into $folder"
}

echo "== installs over an older one: elsewhere, into a user's folder, in place"
mkdir -p "$(unix_path 'C:\UsersFolder')"
printf 'mine\n' >"$(unix_path 'C:\UsersFolder')/README.md"
printf 'mine\n' >"$(unix_path 'C:\UsersFolder')/LICENSE"
# case: folder, expected
while read -r expect folder; do
  install_into "$folder" "$expect"
  echo "$expect: $folder"
done <<'CASES'
ok C:\Tools\VarduneElsewhere
refused C:\UsersFolder
ok C:\Tools\VarduneElsewhere
CASES
current="$(unix_path 'C:\Tools\VarduneElsewhere')"
[ ! -e "$dir" ] || fail "the first install is left in $dir"

echo "== silent uninstall"
printf 'notes\n' >"$current/notes.txt" # the user's, added after installing
wine "$current/Uninstall.exe" /S </dev/null
wineserver -w # the uninstaller runs from a copy of itself and returns at once
[ "$(cd "$current" && find . | sort | tr '\n' ' ')" = ". ./notes.txt " ] \
  || fail "the uninstaller left or removed the wrong files: $(cd "$current" && find . | tr '\n' ' ')"
rm -rf "$current" "$(unix_path 'C:\UsersFolder')"
[ ! -e "$menu" ] || fail "the Start-menu folder is left"
! wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1 || fail "the uninstall entry is left"
! wine reg query 'HKLM\Software\Classes\Applications\vardune.exe' </dev/null >/dev/null 2>&1 \
  || fail "the Open with entry is left"
echo "check-windows-installer: installed silently, converted the example, replaced an older install elsewhere, refused a user's folder, uninstalled only its own files"

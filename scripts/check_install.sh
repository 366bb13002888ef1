#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR under /usr and checks what the desktop, AppStream
# and man see: every file in its place, the menu entry and metadata valid, the manual pages
# free of warnings, and one version number everywhere.
# usage: scripts/check_install.sh BUILD VERSION [WINDOW]   (WINDOW 0: built without the window)
set -euo pipefail
build=${1:?build folder}
version=${2:?version}
window=${3:-1}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

expected=(
  usr/bin/vardune-cli
  usr/share/man/man1/vardune.1.gz usr/share/man/man1/vardune-cli.1.gz
  usr/share/doc/vardune/README.md usr/share/doc/vardune/copyright usr/share/doc/vardune/changelog.gz
)
if [ "$window" != 1 ]; then
  for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing /$f"; done
  [ "$("$root/usr/bin/vardune-cli" --version)" = "vardune-cli $version" ] || fail "vardune-cli --version"
  echo "check_install: built without the window; the command line's files are in place"
  exit 0
fi
expected+=(usr/bin/vardune usr/share/applications/vardune.desktop usr/share/metainfo/vardune.metainfo.xml)
for size in 16 32 48 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/vardune.png"); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing /$f"; done
[ -z "$(find "$root" -path "$root/usr" -prune -o -type f -print)" ] || fail "files outside the prefix"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 16 32 48 256; do
  read -r w h < <(od -An -tu1 -j16 -N8 "$root/usr/share/icons/hicolor/${size}x${size}/apps/vardune.png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "icon ${size}x${size} is ${w}x${h}"
done

desktop-file-validate "$root/usr/share/applications/vardune.desktop" || fail "desktop entry"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/vardune.metainfo.xml" || fail "metainfo"
grep -q "release version=\"$version\"" "$root/usr/share/metainfo/vardune.metainfo.xml" || fail "metainfo version"

for page in vardune vardune-cli; do
  file="$root/usr/share/man/man1/$page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null) || fail "man $page"
  [ -z "$warnings" ] || fail "man $page: $warnings"
  zcat "$file" | grep -q "Vardune $version" || fail "man $page does not show $version"
done

[ "$("$root/usr/bin/vardune-cli" --version)" = "vardune-cli $version" ] || fail "vardune-cli --version"
[ "$("$root/usr/bin/vardune" --version)" = "vardune $version" ] || fail "vardune --version"
echo "check_install: ${#expected[@]} files in place, entry, metadata and manual pages valid"

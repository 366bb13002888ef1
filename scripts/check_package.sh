#!/usr/bin/env bash
# Checks the Debian package `make package` built: its files, its dependencies and lintian.
# With --install (root only) it also installs it through apt-get, converts the example
# stage with the installed vardune-cli, compares the result with the build's own, and
# removes the package again.
# usage: scripts/check_package.sh BUILD [--install]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}
install=${2:-}
fail() { echo "check_package: $*" >&2; exit 1; }

shopt -s nullglob
debs=("$build"/vardune_*_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one vardune_<version>_<arch>.deb in $build, found ${#debs[@]}"
deb=$(realpath "${debs[0]}")
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "vardune_${version}_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"

echo "== contents of $(basename "$deb")"
listing=$(dpkg-deb -c "$deb")
echo "$listing"
for f in usr/bin/vardune usr/bin/vardune-cli usr/share/applications/vardune.desktop \
  usr/share/metainfo/vardune.metainfo.xml usr/share/man/man1/vardune.1.gz usr/share/man/man1/vardune-cli.1.gz \
  usr/share/icons/hicolor/{16x16,32x32,48x48,256x256}/apps/vardune.png \
  usr/share/doc/vardune/README.md usr/share/doc/vardune/copyright usr/share/doc/vardune/changelog.gz; do
  grep -q " \./$f\$" <<<"$listing" || fail "missing /$f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q libqt6widgets6 <<<"$depends" || fail "shlibdeps found no Qt dependency"

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

[ "$install" = "--install" ] || exit 0
[ "$(id -u)" -eq 0 ] || fail "--install needs root"
export DEBIAN_FRONTEND=noninteractive
echo "== apt-get install"
apt-get install -y -qq "$deb" </dev/null
out=$(mktemp -d)
ref=$(mktemp -d)
trap 'rm -rf "$out" "$ref"' EXIT
[ "$(command -v vardune-cli)" = /usr/bin/vardune-cli ] || fail "vardune-cli is not the installed one"
vardune-cli convert examples/harbour/stage1.bmp --out-dir "$out" --name BG_ST1 --footing examples/harbour/background.csv --force
"$build/vardune-cli" convert examples/harbour/stage1.bmp --out-dir "$ref" --name BG_ST1 --footing examples/harbour/background.csv --force --quiet
diff -r "$out" "$ref" || fail "the installed vardune-cli wrote other bytes than the build's"
man -w vardune-cli >/dev/null || fail "man vardune-cli not found"
echo "== apt-get remove"
apt-get remove -y -qq vardune </dev/null
[ ! -e /usr/bin/vardune-cli ] && [ ! -e /usr/bin/vardune ] || fail "files left after removal"
echo "check_package: package installed, converted the example stage and was removed"

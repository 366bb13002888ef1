#!/usr/bin/env bash
# Installs what building and testing Vardune needs on Debian 12, and nothing twice.
set -euo pipefail

packages=(g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev qt6-base-dev fonts-ipafont-gothic)
# Installing and packaging: manual pages, checks of the menu entry and metadata, the .deb
packages+=(scdoc gzip man-db desktop-file-utils appstream dpkg-dev lintian)
# PNG input and output (our own code over zlib); the tests read --json with a real parser
packages+=(zlib1g-dev nlohmann-json3-dev)
# The command line's option parser and its stage set files; Qt's own dialogs in the user's language
packages+=(libcli11-dev libtomlplusplus-dev qt6-translations-l10n)
# The locales the tests run in besides C.UTF-8 (English and Japanese)
packages+=(locales)
# The layout check (the `format` test) and `make format`
packages+=(clang-format)
# The picture guide's commands, run by its test
packages+=(imagemagick)
if [ "${VARDUNE_SETUP_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$VARDUNE_SETUP_EXTRA"
  packages+=("${extra[@]}")
fi

locales=(en_US.UTF-8 ja_JP.UTF-8)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# Locale names as `locale -a` spells them (en_US.utf8).
absent=()
for l in "${locales[@]}"; do
  locale -a 2>/dev/null | grep -qx "${l%.UTF-8}.utf8" || absent+=("$l")
done
[ ${#missing[@]} -eq 0 ] && [ ${#absent[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then sudo="sudo"; else
    echo "setup: need root or sudo to install: ${missing[*]} ${absent[*]}" >&2
    exit 1
  fi
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq </dev/null
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
if [ ${#absent[@]} -gt 0 ]; then
  echo "Generating locales: ${absent[*]}"
  for l in "${absent[@]}"; do $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen; done
  $sudo locale-gen </dev/null
fi

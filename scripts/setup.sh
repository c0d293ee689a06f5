#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tessarine needs.
# Non-interactive and idempotent: when everything is present it returns in well under a second.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin qcoro-qt6-dev nlohmann-json3-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev xvfb xauth imagemagick python3 hyperfine
  # fonts: icon glyphs, Arabic text, emoji in the log
  fonts-material-design-icons-iconfont fonts-noto-core fonts-noto-color-emoji
  # the file-manager stand-in opens folders with xdg-open
  xdg-utils
  # end-to-end tests and benchmarks find and time windows on the virtual display
  xdotool x11-utils python3-xlib
  # Windows core: cross compiler and Wine to run its tests
  g++-mingw-w64-x86-64-posix wine wine64
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

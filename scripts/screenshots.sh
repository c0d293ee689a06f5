#!/usr/bin/env bash
# Starts the builder on a virtual display in each appearance and saves
# screenshots/builder-light.png and screenshots/builder-dark.png.
# Uses the build in build/ unless BUILD_DIR names another one; builds the program there first.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ] && [ ! -f "$BUILD_DIR/Makefile" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" --target tessarine -j2
APP="$PWD/$BUILD_DIR/app/Tessarine.exe"
mkdir -p screenshots

# The program is started from a scratch copy of its folder, so no app_config.txt left beside the
# built program can turn it into a site app, with its own settings and data folders.
shoot() { # <isDark> <output>
  local scratch
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' RETURN
  mkdir -p "$scratch/program" "$scratch/config/Veltorum/Tessarine" "$scratch/data" "$scratch/home"
  cp -r "$(dirname "$APP")/." "$scratch/program/"
  rm -f "$scratch/program/app_config.txt"
  printf '{"tessarine.isDark": %s}\n' "$1" >"$scratch/config/Veltorum/Tessarine/preferences.json"
  HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  LOCALAPPDATA="$scratch/data" \
    xvfb-run -a -s "-screen 0 1440x900x24 -noreset" bash -c '
      "$1" & pid=$!
      sleep "${SCREENSHOT_DELAY:-4}"
      import -window root "$2"
      kill $pid; wait $pid 2>/dev/null || true
    ' _ "$scratch/program/Tessarine.exe" "$2"
  echo "saved $2"
}

shoot false "$PWD/screenshots/builder-light.png"
shoot true "$PWD/screenshots/builder-dark.png"

#!/usr/bin/env bash
# Cross-builds the Qt-free core (src/core, src/platform) and its tests for 64-bit Windows with
# mingw-w64, then runs them under Wine in a fresh prefix inside the build folder. Needs no display.
# Fails when a test fails. BUILD_DIR (default build-win) and BUILD_TYPE (default Release) may be set;
# BUILD_NICENESS (default 0) is the priority of the build and of the prefix's making (19: only what
# other work leaves idle), never of the tests, whose time limits hold.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DIR="$PWD"
BUILD_DIR="${BUILD_DIR:-build-win}"
BUILD_TYPE="${BUILD_TYPE:-Release}"
BUILD_NICENESS="${BUILD_NICENESS:-0}"

for tool in wine wineserver wineboot x86_64-w64-mingw32-g++-posix; do
  if ! command -v "$tool" >/dev/null; then
    echo "test-windows-core: $tool is missing (scripts/setup.sh installs it); the Windows core was not tested" >&2
    exit 1
  fi
done

cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$SOURCE_DIR/cmake/toolchain-mingw64.cmake" \
  -DTESSARINE_CORE_ONLY=ON -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
nice -n "$BUILD_NICENESS" cmake --build "$BUILD_DIR" --parallel "$(nproc)"

BUILD_ABS="$(cd "$BUILD_DIR" && pwd)"

# Keep Wine away from the real home and display: its own HOME and prefix, no desktop integration,
# no window. The prefix is made afresh on every run so that nothing from an earlier run counts.
export HOME="$BUILD_ABS/wine-home"
export WINEPREFIX="$BUILD_ABS/wine-prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX" "$HOME"
mkdir -p "$HOME"

cleanup() { wineserver -k >/dev/null 2>&1 || true; }
trap cleanup EXIT

started=$SECONDS
nice -n "$BUILD_NICENESS" wineboot -i </dev/null >/dev/null 2>&1
wineserver -w

# The prefix's Desktop, Documents and the like are links into $HOME: make them real folders of the
# prefix, as on Windows.
user_dir="$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n1)"
for link in "$user_dir"/*; do
  if [ -L "$link" ]; then
    rm "$link"
    mkdir "$link"
  fi
done

# ctest waits for ever when the first Wine process starts inside it, because the Wine server it
# starts keeps ctest's output pipe open. A persistent server started here, and one program run
# through it, keep that server outside ctest.
wineserver -p
wine cmd /c exit </dev/null >/dev/null 2>&1
echo "test-windows-core: Wine prefix ready in $((SECONDS - started)) s"

ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 120 --parallel "$(nproc)"

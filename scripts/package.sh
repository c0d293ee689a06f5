#!/usr/bin/env bash
# Installs what is needed, builds the program folder in release and writes the Debian package
# build/tessarine_<version>_amd64.deb with CPack; prints its path. An existing release build folder
# is reused, so after a build only the package itself is made. BUILD_DIR names another build
# folder, JOBS the number of build jobs (all cores unless given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARINE_PACKAGE=ON >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target tessarine_program tessarine_package_parts
rm -f "$BUILD_DIR"/tessarine_*.deb
log="$BUILD_DIR/package.log"
if ! (cd "$BUILD_DIR" && cpack -G DEB --config CPackConfig.cmake) >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
ls "$BUILD_DIR"/tessarine_*.deb

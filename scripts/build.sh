#!/usr/bin/env bash
# Configures and builds the program folder build/app/ (Release by default; BUILD_TYPE=Debug for a
# debug build in build-debug/). TARGET names one target to build instead of everything (the start
# script builds only the program folder, tessarine_program).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_TYPE="${BUILD_TYPE:-Release}"
BUILD_DIR="${BUILD_DIR:-build}"
[ "$BUILD_TYPE" = Debug ] && BUILD_DIR="${BUILD_DIR/%build/build-debug}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" ${TARGET:+--target "$TARGET"}

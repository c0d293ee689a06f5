#!/usr/bin/env bash
# Builder cold start to first frame against a bare Qt Widgets window (the floor), alternating the
# two in one run. Usage: bench/startup_bench.sh [runs]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${1:-9}"
cmake --build "$BUILD_DIR" --target tessarine bench_bare_window >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$BUILD_DIR/app" "$work/Shop"
mv "$work/Shop/Tessarine.exe" "$work/Shop/Shop.exe"
mkdir -p "$work/home"
args=(--runs "$RUNS" --home "$work/home"
  "floor=Bare=$BUILD_DIR/bench/bench_bare_window" "builder=Shop=$work/Shop/Shop.exe")
if [ -n "${DISPLAY:-}" ]; then
  /usr/bin/python3 bench/harness.py "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1440x900x24 -noreset" /usr/bin/python3 bench/harness.py "${args[@]}"
fi

#!/usr/bin/env bash
# Several site apps at once against as many chromium --app windows of one profile: total memory of
# every process tree with 1..N apps open, and a later app's start to its first finished load
# against a cold start. Usage: bench/multi_app_bench.sh [apps] [runs]   (defaults 5 and 3;
# BUILD_DIR defaults to build; needs the chromium package).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
APPS="${1:-5}"
RUNS="${2:-3}"
cmake --build "$BUILD_DIR" --target tessarine tessarine_data >/dev/null
args=(--app-dir "$BUILD_DIR/app" --apps "$APPS" --runs "$RUNS")
if [ -n "${DISPLAY:-}" ]; then
  /usr/bin/python3 bench/multi_app_bench.py "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1440x900x24 -noreset" /usr/bin/python3 bench/multi_app_bench.py "${args[@]}"
fi

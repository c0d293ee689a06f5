#!/usr/bin/env bash
# Several site apps at once against as many chromium --app windows of one profile: total memory of
# every process tree with the apps started one after another and started together, a later app's
# start to its first finished load against a cold start, and what one app opened and closed many
# times beside another leaves in the engine host.
# Usage: bench/multi_app_bench.sh [apps] [runs] [modes] [cycles]
#   (defaults 5, 3, sequence,together,churn and 40; BUILD_DIR defaults to build; needs the
#   chromium package).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
APPS="${1:-5}"
RUNS="${2:-3}"
MODES="${3:-sequence,together,churn}"
CYCLES="${4:-40}"
cmake --build "$BUILD_DIR" --target tessarine tessarine_data >/dev/null
args=(--app-dir "$BUILD_DIR/app" --apps "$APPS" --runs "$RUNS" --modes "$MODES" --cycles "$CYCLES")
if [ -n "${DISPLAY:-}" ]; then
  /usr/bin/python3 bench/multi_app_bench.py "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1440x900x24 -noreset" /usr/bin/python3 bench/multi_app_bench.py "${args[@]}"
fi

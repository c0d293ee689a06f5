#!/usr/bin/env bash
# Site-mode cold start to the first finished load, and peak memory of the process tree, against
# a bare Qt WebEngine view (the floor) and Debian's chromium --app on the same page, alternating
# the three. Usage: bench/site_bench.sh [runs]
# (BUILD_DIR defaults to build; needs the chromium package).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${1:-7}"
cmake --build "$BUILD_DIR" --target tessarine tessarine_data bench_bare_web_view >/dev/null
args=(--app-dir "$BUILD_DIR/app" --bare "$BUILD_DIR/bench/bench_bare_web_view" --runs "$RUNS")
if [ -n "${DISPLAY:-}" ]; then
  /usr/bin/python3 bench/site_bench.py "${args[@]}"
else
  xvfb-run -a -s "-screen 0 1440x900x24 -noreset" /usr/bin/python3 bench/site_bench.py "${args[@]}"
fi

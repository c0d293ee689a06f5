#!/usr/bin/env bash
# Installs what is needed, builds, and starts the builder. Without a display it starts a virtual
# one, saves a screenshot of the window and says where.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
TARGET=tessarine_program scripts/build.sh
APP=build/app/Tessarine.exe

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$APP"
fi

mkdir -p screenshots
SHOT="$PWD/screenshots/builder.png"
xvfb-run -a -s "-screen 0 1440x900x24 -noreset" bash -c '
  "$1" & pid=$!
  sleep 4
  import -window root "$2"
  kill $pid; wait $pid 2>/dev/null || true
' _ "$APP" "$SHOT"
echo "No display here: started the builder on a virtual one; screenshot saved to $SHOT"

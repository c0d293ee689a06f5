#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the native tests under a virtual display,
# the Debian package made from this build, then the Windows core under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
# -noreset: the tests start and end programs on the display one after another; without it the
# server resets whenever its last client leaves and turns the next one away meanwhile.
xvfb-run -a -s "-screen 0 1440x900x24 -noreset" ctest --test-dir build --output-on-failure --timeout 300
# The package: its contents, Debian's checks of it, and the builder started from its files.
packaging/check_package.sh
if [ -x scripts/test-windows-core.sh ]; then
  scripts/test-windows-core.sh
fi

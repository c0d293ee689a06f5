#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the native tests side by side on every
# core (each test program makes its own virtual display and home, see tests/support/
# own_test_session.h), and meanwhile the Windows core, built and run under Wine; then the Debian
# package made from this build. Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The Windows core starts at once beside the native build: its own build and Wine prefix run at
# the lowest priority, so they take only the cores the native build leaves idle, and its tests
# run while the native ones do.
windows=""
if [ -x scripts/test-windows-core.sh ]; then
  mkdir -p build
  BUILD_NICENESS=19 scripts/test-windows-core.sh >build/windows-core.log 2>&1 &
  windows=$!
fi
status=0
built=0
scripts/build.sh || built=$?
status=$built
if [ "$built" = 0 ]; then
  ctest --test-dir build --output-on-failure --timeout 300 --parallel "$(nproc)" || status=$?
fi
if [ -n "$windows" ]; then
  wait "$windows" || status=$?
  cat build/windows-core.log
fi
# The package: its contents, Debian's checks of it, and the builder started from its files.
if [ "$built" = 0 ]; then
  packaging/check_package.sh || status=$?
fi
exit "$status"

#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the native tests side by side on every
# core (each test program makes its own virtual display and home, see tests/support/
# own_test_session.h), and meanwhile the Windows core under Wine; then the Debian package made
# from this build. Fails when any of them fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh

windows=""
if [ -x scripts/test-windows-core.sh ]; then
  mkdir -p build
  scripts/test-windows-core.sh >build/windows-core.log 2>&1 &
  windows=$!
fi
status=0
ctest --test-dir build --output-on-failure --timeout 300 --parallel "$(nproc)" || status=$?
if [ -n "$windows" ]; then
  wait "$windows" || status=$?
  cat build/windows-core.log
fi
# The package: its contents, Debian's checks of it, and the builder started from its files.
packaging/check_package.sh || status=$?
exit "$status"

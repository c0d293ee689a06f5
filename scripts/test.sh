#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the native tests side by side on every
# core (each test program makes its own virtual display and home, see tests/support/
# own_test_session.h), and meanwhile the Windows core under Wine. Fails when either fails.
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
exit "$status"

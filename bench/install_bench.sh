#!/usr/bin/env bash
# Installation of a generated data tree (2,000 files, 200 MB) through the installer against cp -r of
# the same tree, alternating the two in one run; also the installed folder's size in bytes.
# Usage: bench/install_bench.sh [runs]   (BUILD_DIR defaults to build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
RUNS="${1:-5}"
cmake --build "$BUILD_DIR" --target tessarine wscript explorer bench_install >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The program folder as built, with the generated tree inside its data folder.
cp -r "$BUILD_DIR/app" "$work/program"
python3 - "$work/program/data/generated" <<'PY'
import os, sys
root = sys.argv[1]
for folder in range(20):
    path = os.path.join(root, f"folder{folder:02d}")
    os.makedirs(path)
    for file in range(100):
        with open(os.path.join(path, f"file{file:03d}.bin"), "wb") as out:
            out.write(os.urandom(100_000))
PY

# The stand-ins write the launcher into this home and open the folder with a silent xdg-open.
mkdir -p "$work/home" "$work/bin"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/xdg-open"
chmod 755 "$work/bin/xdg-open"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" PATH="$work/bin:$PATH"

"$BUILD_DIR/bench/bench_install" --program "$work/program" --work "$work" --runs "$RUNS"

#!/usr/bin/env bash
# Renders the committed pictures from their SVG sources (run by hand after editing an SVG; the build
# uses the committed files). Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$(dirname "$here")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rsvg-convert -w 256 -h 256 "$here/veltorum.svg" -o "$out/veltorum.png"

# The window icon: the small drawing for 16 and 32 px, the detailed one for 48 and 256 px.
rsvg-convert -w 16 -h 16 "$here/veltorum_tessarine_small.svg" -o "$tmp/16.png"
rsvg-convert -w 32 -h 32 "$here/veltorum_tessarine_small.svg" -o "$tmp/32.png"
rsvg-convert -w 48 -h 48 "$here/veltorum_tessarine.svg" -o "$tmp/48.png"
rsvg-convert -w 256 -h 256 "$here/veltorum_tessarine.svg" -o "$tmp/256.png"
icotool -c -o "$out/veltorum_tessarine.ico" "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" -r "$tmp/256.png"

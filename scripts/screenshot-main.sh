#!/usr/bin/env bash
# Renders the main window with two pictures and a gap offscreen to a PNG file:
#   scripts/screenshot-main.sh [build folder] [output file]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots/main.png}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD" --target screenshot_main -j"${JOBS:-2}" >/dev/null
mkdir -p "$(dirname "$OUT")"
"$BUILD/tests/ui_main/screenshot_main" "$OUT"
echo "$OUT"

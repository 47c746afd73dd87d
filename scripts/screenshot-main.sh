#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the main window offscreen to PNG files: main.png (two pictures with long
# names and a gap), menu.png (the list box's context menu), dialog.png (the
# Japanese open dialog) and status.png (a long error in the status bar):
#   scripts/screenshot-main.sh [build folder] [output folder]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
OUT=${2:-$BUILD/screenshots}
export QT_QPA_PLATFORM=offscreen
cmake --build "$BUILD" --target screenshot_main -j"${JOBS:-2}" >/dev/null
mkdir -p "$OUT"
"$BUILD/tests/ui_main/screenshot_main" "$OUT"
ls "$OUT"/main.png "$OUT"/menu.png "$OUT"/dialog.png "$OUT"/status.png

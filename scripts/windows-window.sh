#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The window as a Windows user meets it, under Wine on an X server of its own: the
# program's folder copied into a fresh Wine prefix (no Qt, no runtime, no font but
# Wine's and the folder's), mirelu.exe started with the example list. Its picture
# on the screen is compared with the Linux window's for the same list, laid out at
# the same size (the same composite preview, every row and no more drawn, both
# counts shown: not the glyphs, which another font engine draws); then it
# is driven by keys, as a user would, to save the composite under a Japanese name,
# whose bytes must be the Linux composer's for the list.
#
#   bash scripts/windows-window.sh FOLDER DRIVER WINDOW_SHOT LINUX_COMPOSE OUT
#
# FOLDER is the program's folder (scripts/windows-folder.sh), DRIVER window_driver.exe,
# WINDOW_SHOT and LINUX_COMPOSE the Linux build's window_shot and mirelu-compose. OUT
# receives the pictures (windows.bmp, linux.png) and the saved composites.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath "$1") driver=$(realpath "$2") shot=$(realpath "$3") compose=$(realpath "$4")
out=$5
WINE=${WINE:-/usr/lib/wine/wine64}
rm -rf "$out" && mkdir -p "$out" && out=$(realpath "$out")
export WINEPREFIX=$out/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
unset WINEPATH QT_QPA_PLATFORM QT_QPA_FONTDIR QT_PLUGIN_PATH
# Wine shows Windows programs this machine's fonts too (through fontconfig): here it
# shows none, so that, as on a Windows without Japanese fonts, the program has only
# Wine's own fonts and those of its folder.
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
  "$out/fontconfig" >"$out/fonts.conf"
export FONTCONFIG_FILE=$out/fonts.conf

display_file=$out/display
Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 1024x768x24 3>"$display_file" 2>/dev/null &
server=$!
finish() {
  "${WINE%/*}/wineserver" -k 2>/dev/null || true
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || { echo "windows-window: Xvfb did not start"; exit 1; }
export DISPLAY=:$(cat "$display_file")

"$WINE" wineboot -i >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
cp -r "$folder" "$drive_c/Mirelu"
mkdir -p "$drive_c/out"
cp "$driver" "$drive_c/window_driver.exe"
driver() { "$WINE" 'C:\window_driver.exe' "$@"; }

# The window, as Explorer would start it for a list dropped on the program.
(cd "$drive_c/Mirelu" && exec "$WINE" 'C:\Mirelu\mirelu.exe' 'C:\Mirelu\examples\sunset.txt' >"$out/mirelu.log" 2>&1) &
driver wait "Mirelu Ver" 120 || { cat "$out/mirelu.log"; exit 1; }
sleep 3  # its first paint, with the preview
driver shot "Mirelu Ver" 'C:\out\windows.bmp'
cp "$drive_c/out/windows.bmp" "$out/windows.bmp"
env -u FONTCONFIG_FILE QT_QPA_PLATFORM=offscreen "$shot" "$ROOT/data/examples/sunset.txt" "$out/linux.png" "$out/windows.bmp"
echo "windows-window: the window's picture matches the Linux window's ($out/windows.bmp, $out/linux.png)"

# 保存(&A), then the name typed into the system's save dialog.
name='起動画像.bmp'
driver keys "Mirelu Ver" alt+a wait:3000 "text:C:\\out\\$name" wait:500 enter
driver file "C:\\out\\$name" 30
"$compose" -o "$out/linux.bmp" "$ROOT/data/examples/sunset.txt" >/dev/null
cmp "$out/linux.bmp" "$drive_c/out/$name"
echo "windows-window: the composite saved through the window has the Linux composer's bytes"

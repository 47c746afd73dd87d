#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release: builds and tests everything for Windows (scripts/windows.sh),
# then packs build-windows/dist/mirelu-VERSION-windows-x64.zip from the program's
# folder that the tests ran (scripts/windows-folder.sh): the window, the composer,
# Qt, the C++ runtime, the fonts, the examples and the licences.
#
#   bash scripts/release-windows.sh
#
# Without Qt for Windows (bash scripts/windows-qt.sh builds it once per machine)
# only the composer's archive is made, mirelu-compose-VERSION-windows-x86_64.zip,
# with mirelu-compose.exe, its manual as text and README.md. Texts for Windows end
# their lines with CR LF.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Mirelu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt"; exit 1; }
bash scripts/windows.sh

dist=build-windows/dist
# Every file dated by the last commit, so that the same sources give the same archive.
stamp=$(git log -1 --format=%cd --date=format:'%Y-%m-%d %H:%M:%S' 2>/dev/null || date -u '+%Y-%m-%d %H:%M:%S')
pack() { rm -f "$dist/$1.zip" && (cd "$dist" && cmake -E tar cf "$1.zip" --format=zip --mtime="$stamp" "$1") && echo "made $dist/$1.zip"; }

if bash scripts/windows-qt.sh --prefix >/dev/null; then
  pack "mirelu-$version-windows-x64"
  exit 0
fi

echo "release-windows: no Qt for Windows in the cache (bash scripts/windows-qt.sh builds it once): the composer alone"
name=mirelu-compose-$version-windows-x86_64
rm -rf "${dist:?}/$name"
mkdir -p "$dist/$name"
x86_64-w64-mingw32-strip -o "$dist/$name/mirelu-compose.exe" build-windows/tools/mirelu-compose.exe
# The manual page as plain UTF-8 text, without the terminal's bold and underline.
MANWIDTH=80 mandoc -T utf8 -O width=80 data/man/mirelu-compose.1 | col -bx | sed 's/$/\r/' \
  >"$dist/$name/mirelu-compose.txt"
sed 's/$/\r/' README.md >"$dist/$name/README.md"
pack "$name"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows release of the composer: builds and tests it (scripts/windows.sh), then
# packs build-windows/dist/mirelu-compose-VERSION-windows-x86_64.zip with
# mirelu-compose.exe, its manual as text and README.md, in a folder of the same
# name. Texts for Windows end their lines with CR LF.
#
#   bash scripts/release-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(Mirelu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no version in CMakeLists.txt"; exit 1; }
bash scripts/windows.sh

name=mirelu-compose-$version-windows-x86_64
dist=build-windows/dist
rm -rf "${dist:?}/$name" "$dist/$name.zip"
mkdir -p "$dist/$name"
x86_64-w64-mingw32-strip -o "$dist/$name/mirelu-compose.exe" build-windows/tools/mirelu-compose.exe
# The manual page as plain UTF-8 text, without the terminal's bold and underline.
MANWIDTH=80 mandoc -T utf8 -O width=80 data/man/mirelu-compose.1 | col -bx | sed 's/$/\r/' \
  >"$dist/$name/mirelu-compose.txt"
sed 's/$/\r/' README.md >"$dist/$name/README.md"
# Every file dated by the last commit, so that the same sources give the same archive.
stamp=$(git log -1 --format=%cd --date=format:'%Y-%m-%d %H:%M:%S' 2>/dev/null || date -u '+%Y-%m-%d %H:%M:%S')
(cd "$dist" && cmake -E tar cf "$name.zip" --format=zip --mtime="$stamp" "$name")
echo "made $dist/$name.zip"

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The program's folder for Windows, as a user unpacks it and runs mirelu.exe from it:
#
#   bash scripts/windows-folder.sh BUILD QT FOLDER
#
# BUILD is the Windows build folder (mirelu.exe, mirelu-compose.exe), QT the prefix
# of Qt for Windows (scripts/windows-qt.sh). FOLDER is made afresh with
#   mirelu.exe, mirelu-compose.exe      (stripped)
#   the DLLs they need                  (Qt's and the shared C++ runtime, found by
#                                        reading the imports of every file shipped)
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll
#   qt.conf                             (plugins beside the program, translations below)
#   translations/qtbase_ja.qm           (Qt's Japanese texts, from Debian's package)
#   fonts/                              (the IPA Gothic fonts and their licence, loaded
#                                        only when Windows has no Japanese font)
#   examples/                           (the example list and its pictures)
#   LICENSE.txt, licences/, README.txt
# The window draws BMP and PNG pictures itself and its own images are PNG, which Qt
# reads without a plugin: no image-format plugin is shipped. Texts written here end
# their lines with CR LF. Nothing in the folder names a path of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 qt=$2 folder=$3
TRIPLE=x86_64-w64-mingw32
version=$(sed -n 's/^project(Mirelu VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Where the DLLs come from: Qt's, the compiler's runtime, the thread library.
DLL_FOLDERS=("$qt/bin" "$(dirname "$($TRIPLE-g++-posix -print-libgcc-file-name)")" "/usr/$TRIPLE/lib")

rm -rf "$folder"
mkdir -p "$folder"/{platforms,styles,translations,fonts,examples,licences}
$TRIPLE-strip -o "$folder/mirelu.exe" "$build/ui/mirelu.exe"
$TRIPLE-strip -o "$folder/mirelu-compose.exe" "$build/tools/mirelu-compose.exe"
cp "$qt/plugins/platforms/qwindows.dll" "$folder/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$folder/styles/"

# The DLLs every shipped file imports, and theirs in turn; the system's own are not
# in DLL_FOLDERS and stay out.
queue=("$folder"/*.exe "$folder"/platforms/*.dll "$folder"/styles/*.dll)
while [ "${#queue[@]}" -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    [ -e "$folder/$dll" ] && continue
    for source in "${DLL_FOLDERS[@]}"; do
      if [ -e "$source/$dll" ]; then
        $TRIPLE-strip --strip-unneeded -o "$folder/$dll" "$source/$dll"
        queue+=("$folder/$dll")
        break
      fi
    done
  done < <($TRIPLE-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done

crlf() { sed 's/\r*$/\r/' "$1" >"$2"; }
printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$folder/qt.conf"
cp /usr/share/qt6/translations/qtbase_ja.qm "$folder/translations/"
cp /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf /usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf "$folder/fonts/"
crlf /usr/share/doc/fonts-ipafont-gothic/copyright "$folder/fonts/IPA_Font_License.txt"
cp data/examples/sunset.txt data/examples/sun.bmp data/examples/sea.bmp "$folder/examples/"
crlf LICENSE "$folder/LICENSE.txt"
# Qt (its Debian copyright file names every part and licence; the DLLs are used
# under the LGPL 3), and the compiler's runtime and thread library.
{ cat /usr/share/doc/libqt6core6/copyright; echo; echo "License: LGPL-3"; cat /usr/share/common-licenses/LGPL-3; } >"$folder/licences/Qt.txt"
crlf "$folder/licences/Qt.txt" "$folder/licences/Qt.tmp" && mv "$folder/licences/Qt.tmp" "$folder/licences/Qt.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright "$folder/licences/gcc-runtime.txt"
crlf /usr/share/doc/mingw-w64-x86-64-dev/copyright "$folder/licences/mingw-w64.txt"
sed "s/@VERSION@/$version/" data/windows/README.txt >"$folder/README.tmp"
crlf "$folder/README.tmp" "$folder/README.txt" && rm "$folder/README.tmp"

# No text shipped names a path of this machine (Qt6Core.dll holds the prefix it was
# built for, but finds its plugins and texts beside itself and through qt.conf).
if grep -rlI -e "$PWD" -e "$qt" -e "$HOME" "$folder"; then
  echo "windows-folder: the files above name paths of this machine"
  exit 1
fi
echo "windows-folder: $folder"

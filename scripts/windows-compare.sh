#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Linux composer and the Windows one (under Wine) on the same sample list,
# whose pictures and outputs have Japanese names, and checks that they write the
# same bytes: the picture, the preview, the PNG exports, the GIMP palette, the rows
# as Shift-JIS and UTF-8, and what they say on standard output. The Windows
# composer also reads a list with a Ctrl+Z byte from standard input, and the list
# by a drive-letter path with "\" separators, saving into a folder named with "\".
# A second list reduces pictures as they are read (colors=, with and without dither):
# full-colour ones, and indexed ones of more colours than their rows allow.
#
#   bash scripts/windows-compare.sh LINUX_COMPOSE WINDOWS_COMPOSE_EXE FOLDER
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
folder=$3
fixtures=$(realpath "$(dirname "$0")/../tests/fixtures/real-bmp")
any=$(realpath "$(dirname "$0")/../tests/fixtures/any-picture")
WINE=${WINE:-/usr/lib/wine/wine64}
# Wine takes the command line in the locale's encoding.
export LC_ALL=C.UTF-8

rm -rf "$folder"
for side in linux windows; do
  mkdir -p "$folder/$side/絵" "$folder/$side/出力"
  cp "$fixtures/gimp-v5-plain-200.bmp" "$folder/$side/絵/背景 画像.bmp"
  cp "$fixtures/imagemagick-v3-rle8-3.bmp" "$folder/$side/キャラ.bmp"
  # 表 is 0x95 0x5C in Shift-JIS: its second byte is "\".
  cp "$fixtures/gimp-v5-plain-3of256.bmp" "$folder/$side/表示.bmp"
  printf '%s\n' '# 起動画面の見本' 'anim-colors 6' 'picture キャラ.bmp transparent=0 mask=5 anim' 'gap 4 anim' \
    'picture 表示.bmp transparent=1 mask=10' 'picture "絵/背景 画像.bmp"' 'free' >"$folder/$side/リスト.txt"
  # A list with a Ctrl+Z (0x1A) in a comment, which text-mode input takes for its end.
  { printf '# \032 の後も読みます\n'; cat "$folder/$side/リスト.txt"; } >"$folder/$side/stdin.txt"
  cp "$any/fullcolour-rgba.png" "$folder/$side/全色 透明.png"
  cp "$any/fullcolour-24bit.bmp" "$folder/$side/絵/全色.bmp"
  cp "$any/imagemagick-png8-40.png" "$folder/$side/四十色.png"
  # The 200-colour background to 50; the 40-colour PNG to 12, and to 33 and 35, where
  # libimagequant's palette has colours of equal weight, whose order is qsort's.
  printf '%s\n' '# 減色して読む行' 'picture "全色 透明.png" colors=16 mask=1' 'picture 絵/全色.bmp colors=24 dither mask=2' \
    'picture "全色 透明.png" colors=40 dither mask=4' 'picture "絵/背景 画像.bmp" colors=50 mask=8' \
    'picture 四十色.png colors=12 dither' 'picture 四十色.png colors=33' 'picture 四十色.png colors=35 dither' \
    'picture 絵/全色.bmp colors=40' >"$folder/$side/減色.txt"
done

outputs=(-o 起動画面.bmp --preview --png 合成.png --frames コマ --gpl パレット.gpl --palette-map 地図.png)
reduced=(-o 減色.bmp --png 減色.png --frames 減色コマ --gpl 減色.gpl)
(cd "$folder/linux" &&
  "$linux" "${outputs[@]}" リスト.txt >saved.txt &&
  "$linux" --rows --sjis リスト.txt >rows-sjis.txt &&
  "$linux" --rows - <stdin.txt >rows-stdin.txt &&
  "$linux" "${reduced[@]}" 減色.txt >saved-reduced.txt &&
  "$linux" --rows 減色.txt >rows-reduced.txt)
(cd "$folder/windows" &&
  "$WINE" "$windows" "${outputs[@]}" リスト.txt >saved.txt &&
  "$WINE" "$windows" --rows --sjis リスト.txt >rows-sjis.txt &&
  "$WINE" "$windows" --rows - <stdin.txt >rows-stdin.txt &&
  "$WINE" "$windows" "${reduced[@]}" 減色.txt >saved-reduced.txt &&
  "$WINE" "$windows" --rows 減色.txt >rows-reduced.txt)
# The list by its Windows path (drive Z: is the machine's root under Wine): the rows
# then name their pictures by that path, so only the picture is compared.
list_path="Z:$(realpath "$folder/windows/リスト.txt" | tr / '\\')"
(cd "$folder/windows" && "$WINE" "$windows" -o "出力\起動画面.bmp" "$list_path" >/dev/null)
cmp "$folder/linux/起動画面.bmp" "$folder/windows/出力/起動画面.bmp"

compared=0
while IFS= read -r -d '' file; do
  name=${file#"$folder/linux/"}
  if ! cmp "$file" "$folder/windows/$name"; then
    echo "the Windows composer wrote another $name"
    exit 1
  fi
  compared=$((compared + 1))
done < <(find "$folder/linux" -type f -print0)
# Every output is there: 6 pictures and 3 lists read, 9 + 7 files written, 5 texts.
[ "$compared" -eq 30 ] || { echo "expected 30 files, compared $compared"; exit 1; }
grep -q '起動画面.bmpに保存しました。' "$folder/windows/saved.txt"
echo "the same bytes from both composers: $compared files"

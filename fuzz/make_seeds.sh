#!/usr/bin/env bash
# fuzz/make_seeds.sh DIR: writes a few small BMP files to DIR as the fuzzer's seeds:
# valid pictures and the usual ways a file goes wrong.
set -euo pipefail
out=$1
mkdir -p "$out"

# Little-endian fields as printf escapes (command substitution would drop NUL bytes).
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }

# headers BITCOUNT WIDTH HEIGHT CLRUSED
headers() {
  local e
  e="$(le16 0x4D42)$(le32 129078)$(le16 0)$(le16 0)$(le32 1078)"
  e+="$(le32 40)$(le32 "$2")$(le32 "$3")$(le16 1)$(le16 "$1")$(le32 0)$(le32 128000)$(le32 0)$(le32 0)"
  e+="$(le32 "$4")$(le32 0)"
  printf '%b' "$e"
}

# palette ENTRIES: entry n is blue n, green 255 - n, red n * 7
palette() {
  local e="" n q
  for ((n = 0; n < $1; n++)); do
    printf -v q '\\x%02x\\x%02x\\x%02x\\x00' $((n & 255)) $(((255 - n) & 255)) $(((n * 7) & 255))
    e+=$q
  done
  printf '%b' "$e"
}

# pixels ROWS STEP: row j holds the indices (x * STEP + j) mod 256
pixels() {
  local j x e b
  for ((j = 0; j < $1; j++)); do
    e=""
    for ((x = 0; x < 320; x++)); do
      printf -v b '\\x%02x' $(((x * $2 + j) & 255))
      e+=$b
    done
    printf '%b' "$e"
  done
}

{ headers 8 320 400 256; palette 256; pixels 400 1; } >"$out/all-colours.bmp"
{ headers 8 320 400 0; palette 256; pixels 400 0; } >"$out/one-colour.bmp"
{ headers 8 320 400 16; palette 16; pixels 400 5; } >"$out/sixteen-entries.bmp"
{ headers 8 320 400 300; palette 300; pixels 4 3; } >"$out/long-palette-short-pixels.bmp"
{ headers 8 320 400 256; palette 256; pixels 8 2; } >"$out/short-pixels.bmp"
{ headers 8 320 400 256; palette 20; } >"$out/short-palette.bmp"
{ headers 24 320 400 0; } >"$out/true-colour.bmp"
{ headers 8 321 400 256; } >"$out/wide.bmp"
{ headers 8 320 -400 256; } >"$out/top-down.bmp"
headers 8 320 400 256 | head -c 30 >"$out/cut-header.bmp"

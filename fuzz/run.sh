#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz/run.sh BUILD SECONDS: runs each fuzz target of the fuzz build in BUILD for
# SECONDS, the readers' from the seed pictures that make_seeds writes. Exits non-zero
# on any crash, leak, hang or sanitizer report; the input that caused it is kept in
# fuzz/corpus/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD SECONDS" >&2
  exit 2
fi
build=$(realpath "$1")
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/seeds" "$here/corpus"
"$build/fuzz/make_seeds" "$work/seeds"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}
run() {
  local target=$1 max_len=$2
  shift 2
  mkdir -p "$work/corpus-$target"
  echo "== fuzz: $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$here/corpus/$target-" "$work/corpus-$target" "$@"
}
# The largest valid file is 129078 bytes; leave room for longer palettes.
run fuzz_load_bmp 140000 "$work/seeds"
# The largest full-colour BMP, at 32 bits, has 512000 bytes of pixels after its headers.
run fuzz_full_colour 520000 "$work/seeds"
# A layer, a composite and their palettes need about 258 KB; shorter inputs repeat.
run fuzz_synthesis 4096

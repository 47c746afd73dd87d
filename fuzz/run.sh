#!/usr/bin/env bash
# fuzz/run.sh FUZZER SECONDS: makes the seed corpus in a temporary folder and runs the
# fuzzer for SECONDS. Exits non-zero on any crash, leak, hang or sanitizer report;
# the input that caused it is kept in fuzz/corpus/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 FUZZER SECONDS" >&2
  exit 2
fi
fuzzer=$(realpath "$1")
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/make_seeds.sh" "$work/seeds"
mkdir -p "$work/corpus" "$here/corpus"

# The largest valid file is 129078 bytes; leave room for longer palettes.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-} \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-} \
  "$fuzzer" -max_total_time="$seconds" -max_len=140000 -timeout=20 -print_final_stats=1 \
  -artifact_prefix="$here/corpus/" "$work/corpus" "$work/seeds"

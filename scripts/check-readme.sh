#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks README.md's commands: its first two code blocks are the two a newcomer on a
# fresh Debian machine needs (install what scripts/packages.txt lists, build and
# start the window; then the test command, which .ci/run must run as its last line),
# and its install section builds the Debian packages (build dependencies, then
# dpkg-buildpackage) and installs every binary package that debian/control lists,
# as dpkg-buildpackage leaves them in the parent folder. Prints what differs and
# exits 1.
#   scripts/check-readme.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The code blocks of a Markdown file, each as one line, its lines joined by " ; ":
# lines indented by four blanks after a blank line (blank lines inside go on with
# the block), and fenced ones.
blocks=$(awk '
  fenced && /^```/ { print block; fenced = 0; next }
  fenced { block = block == "" ? $0 : block " ; " $0; next }
  /^```/ { if (in_block) print block; in_block = 0; fenced = 1; block = ""; next }
  /^    / && (in_block || previous_blank) { sub(/^    /, ""); block = in_block ? block " ; " $0 : $0; in_block = 1; next }
  /^[[:space:]]*$/ { previous_blank = 1; next }
  { if (in_block) print block; in_block = 0; previous_blank = 0 }
  END { if (in_block) print block }' README.md)
first=$(sed -n 1p <<<"$blocks")
second=$(sed -n 2p <<<"$blocks")

setup='apt-get update && apt-get install -y $(cat scripts/packages.txt) && cmake -S . -B build && cmake --build build -j"$(nproc)" && ./build/ui/mirelu'
tests=$(tail -n 1 .ci/run)
build='apt-get update && apt-get build-dep -y ./ && dpkg-buildpackage -us -uc -b'
install="apt-get install -y"
while read -r package; do
  install+=" ../${package}_*.deb"
done < <(sed -n 's/^Package: *//p' debian/control)

bad=0
if [ "$first" != "$setup" ]; then
  printf 'README.md: the first code block is\n  %s\nnot\n  %s\n' "$first" "$setup" >&2
  bad=1
fi
if [ "$second" != "$tests" ]; then
  printf 'README.md: the second code block is\n  %s\nnot what .ci/run runs last:\n  %s\n' "$second" "$tests" >&2
  bad=1
fi
for command in "$build" "$install"; do
  if ! grep -qxF -- "$command" <<<"$blocks"; then
    printf 'README.md: no code block is\n  %s\n' "$command" >&2
    bad=1
  fi
done
exit $bad

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that README.md's first two code blocks are the two set-up commands a user
# meets first: building the Debian packages from the repository's folder
# (build dependencies, then dpkg-buildpackage) and installing every binary package
# that debian/control lists, as dpkg-buildpackage leaves them in the parent folder.
# Prints what differs and exits 1.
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

build='apt-get update && apt-get build-dep -y ./ && dpkg-buildpackage -us -uc -b'
install="apt-get install -y"
while read -r package; do
  install+=" ../${package}_*.deb"
done < <(sed -n 's/^Package: *//p' debian/control)

bad=0
if [ "$first" != "$build" ]; then
  printf 'README.md: the first code block is\n  %s\nnot\n  %s\n' "$first" "$build" >&2
  bad=1
fi
if [ "$second" != "$install" ]; then
  printf 'README.md: the second code block is\n  %s\nnot\n  %s\n' "$second" "$install" >&2
  bad=1
fi
exit $bad

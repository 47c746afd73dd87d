#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every source, build and script file the repository tracks names its
# licence in an SPDX line near its top, and that LICENSE holds the GPL's text.
# Prints each file without one and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
grep -q 'GNU GENERAL PUBLIC LICENSE' LICENSE && grep -q 'Version 3, 29 June 2007' LICENSE || {
  echo "LICENSE does not hold the GPL version 3"; exit 1; }
bad=0
while IFS= read -r -d '' f; do
  case "$f" in
    */fixtures/*) continue ;;
    *.cpp|*.h|*.c|*.rc|*.cmake|*CMakeLists.txt|*.sh|*.py|*.desktop|*.xml.in|*.qrc|*.1|.ci/run) ;;
    debian/rules|debian/tests/*) ;;
    *) continue ;;
  esac
  if ! head -n 5 "$f" | grep -q 'SPDX-License-Identifier: GPL-3.0-or-later'; then
    echo "no SPDX licence line: $f"
    bad=1
  fi
done < <(git ls-files -z 2>/dev/null ||
  find . \( -name '.git' -o -path './build*' -o -path './obj-*' \) -prune -o -type f -printf '%P\0')
exit $bad

#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Mirelu developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every include of the project's own headers points down the layers:
#   ui -> dropacc -> toolkit -> itemlist -> items -> picture -> platform,
# with tools/ (the composer) on the core alone. Prints each include that points
# up or sideways and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform picture items itemlist toolkit dropacc ui)
declare -A level
for i in "${!layers[@]}"; do level[${layers[$i]}]=$i; done
level[tools]=${level[itemlist]}  # the composer stands on the core
bad=0
while IFS= read -r line; do
  file=${line%%:*}
  target=${line#*#include \"}
  target=${target%%/*}
  from=${file%%/*}
  [ -n "${level[$target]+set}" ] || continue  # not a layer (tests/common, a moc file)
  to=${level[$target]}
  allowed=${level[$from]}
  if [ "$to" -gt "$allowed" ]; then
    echo "upward include: $line"
    bad=1
  fi
done < <(grep -rnE '#include "[^/"]+/' --include='*.h' --include='*.cpp' "${layers[@]}" tools)
exit $bad

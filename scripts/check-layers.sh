#!/usr/bin/env bash
# Checks that every include of the project's own headers points down the layers:
#   ui -> dropacc -> toolkit -> itemlist -> items -> picture -> platform,
# with tools/ (the composer) on the core alone. Prints each include that points
# up or sideways and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform picture items itemlist toolkit dropacc ui)
level() {
  local i
  for i in "${!layers[@]}"; do [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}
core_top=$(level itemlist)
bad=0
while IFS= read -r line; do
  file=${line%%:*}
  target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
  from=${file%%/*}
  to=$(level "$target")
  [ "$to" -ge 0 ] || continue  # not a layer (tests/common, a moc file)
  if [ "$from" = tools ]; then
    allowed=$core_top
  else
    allowed=$(level "$from")
  fi
  if [ "$to" -gt "$allowed" ]; then
    echo "upward include: $line"
    bad=1
  fi
done < <(grep -rnE '#include "[^/"]+/' --include='*.h' --include='*.cpp' "${layers[@]}" tools)
exit $bad

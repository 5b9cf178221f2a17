#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer that its own layer may not use:
# the layers of the README's table, each using only those below it. Tests of a layer may
# use what the layer may use, and the test support.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

declare -A may_use=(
  [base]="base"
  [parts]="parts base"
  [platform]="platform parts base"
  [split]="split platform parts base"
  [join]="join platform parts base"
  [gui]="gui platform parts base"
  [ui]="ui gui join split platform parts base"
  [app]="app ui gui platform version"
  [cli]="cli join split platform parts base version"
)
# A test that splits and then joins checks both engines together.
declare -A tests_also_use=([join]="split")

allowed_for() {  # path relative to the top → the folders its includes may name
  local path=$1 layer
  case $path in
    tests/support/*) echo "${!may_use[*]} tests"; return ;;
    tests/*) layer=${path#tests/}; layer=${layer%%/*}
             echo "${may_use[$layer]:-} ${tests_also_use[$layer]:-} tests"; return ;;
    *) layer=${path%%/*}; echo "${may_use[$layer]:-}" ;;
  esac
}

failures=0
while IFS= read -r path; do
  allowed=" $(allowed_for "$path") "
  while IFS=: read -r line included; do
    folder=${included%%/*}
    [[ $included == */* ]] || continue  # a header beside the file, or a generated one
    if [[ $allowed != *" $folder "* ]]; then
      echo "$path:$line: includes \"$included\", but ${path%%/*} may not use $folder/" >&2
      failures=$((failures + 1))
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$top/$path" |
           sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(cd "$top" && find base parts platform split join gui ui app cli tests \
           -type f \( -name '*.h' -o -name '*.cpp' \) | sort)

if ((failures > 0)); then
  echo "check-layers: $failures include(s) against the layers' order" >&2
  exit 1
fi
echo "check-layers: every include follows the layers' order"

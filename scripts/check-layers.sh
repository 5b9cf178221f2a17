#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer that its own layer may not use, as
# cmake/layers.txt orders them. Tests of a layer may use what the layer may use, what the
# file's tests/ line adds for it, and the test support. One grep over the tree, one awk over
# its lines, so that the check costs well under a second.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
order=cmake/layers.txt

# The layers' folders, for the grep.
# shellcheck source=scripts/layers.sh
source scripts/layers.sh
folders=()
skarvel_layer_folders "$order" folders

grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' \
    "${folders[@]}" tests 2>/dev/null |
  awk '
    # First the order: a layer may use itself and the names after it; tests/LAYER adds to those.
    FNR == NR {
      sub(/#.*/, "")
      if (NF == 0 || $1 == "extra") next
      if ($1 ~ /^tests\//) {
        layer = substr($1, 7)
        for (j = 2; j <= NF; j++) may_also[layer, $j] = 1
        next
      }
      may[$1, $1] = 1
      for (j = 2; j <= NF; j++) may[$1, $j] = 1
      next
    }
    {
      path = $0; sub(/:.*/, "", path)
      rest = substr($0, length(path) + 2); line = rest; sub(/:.*/, "", line)
      included = rest; sub(/^[^"]*"/, "", included); sub(/".*/, "", included)
      folder = included; sub(/\/.*/, "", folder)
      split(path, p, "/")
      if (p[1] == "tests") {
        if (p[2] == "support" || folder == "tests") next
        layer = p[2]
        if ((layer, folder) in may || (layer, folder) in may_also) next
      } else {
        layer = p[1]
        if ((layer, folder) in may) next
      }
      printf "%s:%s: includes \"%s\", but %s may not use %s/\n", path, line, included, layer, folder > "/dev/stderr"
      failures++
    }
    END {
      if (failures > 0) {
        printf "check-layers: %d include(s) against the layers'"'"' order\n", failures > "/dev/stderr"
        exit 1
      }
      print "check-layers: every include follows the layers'"'"' order"
    }' "$order" -

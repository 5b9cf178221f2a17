#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a header of a layer that its own layer may not use:
# the layers of the README's table, each using only those below it. Tests of a layer may
# use what the layer may use, and the test support. One grep over the tree, one awk over
# its lines, so that the check costs well under a second.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

layers='
base      base
parts     parts base
frontend  frontend base
platform  platform frontend parts base
checksum  checksum platform frontend parts base
par2      par2 checksum platform frontend parts base version
split     split checksum platform frontend parts base
join      join checksum platform frontend parts base
gui       gui platform frontend parts base version
ui        ui gui join split checksum platform frontend parts base
app       app ui gui platform version
cli       cli join split checksum platform frontend parts base version
'
# A test that splits and then joins checks both engines together.
tests_also_use='join split'

folders=$(awk 'NF { print $1 }' <<<"$layers")
# shellcheck disable=SC2086
grep -rn --include='*.h' --include='*.cpp' -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' \
    $folders tests 2>/dev/null |
  awk -v layers="$layers" -v also="$tests_also_use" '
    BEGIN {
      n = split(layers, rows, "\n")
      for (i = 1; i <= n; i++) {
        m = split(rows[i], w, " ")
        for (j = 2; j <= m; j++) may[w[1], w[j]] = 1
      }
      split(also, a, " "); may_also[a[1], a[2]] = 1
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
    }'

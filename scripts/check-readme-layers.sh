#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when the README's layout table tells the layers otherwise than cmake/layers.txt: the
# rows of the layers come in the file's order, each row's "uses" names as `folder/` exactly
# the layers that the file lets it use, in the file's order, and a row that is no layer
# names none. What else a "uses" cell says (POSIX, Qt Widgets, ISA-L) is prose beside them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

awk '
  function folders_in(cell,    found, name) {
    found = ""
    while (match(cell, /`[A-Za-z0-9_.-]+\/`/)) {
      name = substr(cell, RSTART + 1, RLENGTH - 3)
      found = found (found == "" ? "" : " ") name
      cell = substr(cell, RSTART + RLENGTH)
    }
    return found
  }
  function complain(text) { print "check-readme-layers: " text > "/dev/stderr"; failures++ }
  # cmake/layers.txt: the layers in order and, of what each may use, the layers.
  FNR == NR {
    sub(/#.*/, "")
    if (NF == 0 || $1 == "extra" || $1 ~ /^tests\//) next
    order[++layers] = $1; is_layer[$1] = 1; uses[$1] = ""
    for (j = 2; j <= NF; j++) if ($j in is_layer) uses[$1] = uses[$1] (uses[$1] == "" ? "" : " ") $j
    next
  }
  /^## / { in_layout = ($0 == "## Layout"); next }
  !in_layout || !/^\|/ || /^\|[-| ]*$/ { next }
  {
    cells = split($0, cell, "|")
    folder = folders_in(cell[2])
    if (folder == "" || folder ~ / /) next  # the head of the table
    said = folders_in(cell[cells - 1])
    if (!(folder in is_layer)) {
      if (said != "") complain("README.md: `" folder "/` is no layer of cmake/layers.txt, but its row uses " said)
      next
    }
    rows[++shown] = folder
    if (said != uses[folder])
      complain("README.md: the row of `" folder "/` uses \"" said "\", cmake/layers.txt \"" uses[folder] "\"")
  }
  END {
    listed = ""; for (i = 1; i <= layers; i++) listed = listed " " order[i]
    table = ""; for (i = 1; i <= shown; i++) table = table " " rows[i]
    if (listed != table) complain("README.md lists the layers" table ", cmake/layers.txt" listed)
    if (failures > 0) exit 1
    print "check-readme-layers: the README'"'"'s layout table agrees with cmake/layers.txt"
  }' cmake/layers.txt README.md

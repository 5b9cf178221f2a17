# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that need the layers' folders of cmake/layers.txt (bottom to top):
# the first word of each line that is no comment, no `extra` line and no tests/ line.
#   skarvel_layer_folders FILE ARRAY_NAME
skarvel_layer_folders() {
    local -n into=$2
    local first _
    into=()
    while read -r first _; do
        [[ -z $first || $first == \#* || $first == extra || $first == tests/* ]] || into+=("$first")
    done <"$1"
}

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sources the bash completion of skarvel-cli and checks what it offers for a few command
# lines, as bash would ask: COMP_WORDS and COMP_CWORD in, COMPREPLY out.
#   check-completion.sh COMPLETION_FILE
set -euo pipefail
export LC_ALL=C.UTF-8
# shellcheck source=/dev/null
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
mkdir -p disk/parts
touch disk/movie.001

failures=0
# expect "WANTED" WORD...: the words of a command line, the last one being completed;
# WANTED is the offered words, one space between them.
expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _skarvel_cli
    local got="${COMPREPLY[*]}"
    if [[ $got != "$wanted" ]]; then
        printf 'for "%s": wanted "%s", got "%s"\n' "$*" "$wanted" "$got" >&2
        failures=$((failures + 1))
    fi
}

expect "split join verify repair" skarvel-cli ""
expect "repair"                   skarvel-cli re
expect "--no-manifest"            skarvel-cli split movie.avi --no
expect "--recovery"               skarvel-cli split movie.avi --re
expect "5%"                       skarvel-cli split --recovery 5
expect "10MB."                    skarvel-cli split --recovery 1 movie.avi 10M
expect "disk/movie.001 disk/parts" skarvel-cli repair disk/
expect "--no-check"               skarvel-cli join disk/movie.001 --no
expect "--continue"               skarvel-cli join disk/movie.001 --con
expect "1.4Мб. 1.4Гб. 1.4MB. 1.4GB." skarvel-cli split -q movie.avi 1.4
expect "10MB."                    skarvel-cli split movie.avi 10M
expect ""                         skarvel-cli split -n 4 movie.avi ""
expect "disk/movie.001 disk/parts" skarvel-cli join disk/
expect "disk/parts"               skarvel-cli join --to disk/
expect "disk/parts"               skarvel-cli join --to = disk/
expect "mpeg mp3"                 skarvel-cli join --to disk disk/movie.001 m
expect "--quiet --help"           skarvel-cli verify --
expect "--to"                     skarvel-cli split movie.avi --t
expect "disk/parts"               skarvel-cli split --to disk/a --to disk/
expect "fill"                     skarvel-cli split --to disk movie.avi f

exit $((failures > 0))

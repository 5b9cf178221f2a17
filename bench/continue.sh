#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What going on with a join costs: skarvel-cli join of a page-cached set in 100Мб. parts run
# whole, against the same join killed with SIGKILL once its note names 60 % of the parts as on
# the device (or, where the device lags further behind the copy, once the copy has reached the
# end), then gone on with `join -c`. The rerun checks the bytes its note names against the
# index's slice checksums and copies the parts after them; it is set against the whole join's
# time scaled to the share of the set it still had to copy. Alternating rounds, median wall
# times, peak RSS. See bench/README.md, "A join that goes on".
set -euo pipefail
shopt -s nullglob
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$TOP/bench/common.sh"
readonly PART_PRESET='100Мб.'

bench_options continue.sh "$@"

# Dirty pages written back and the parts read once: each join starts from a page-cached set.
prepare() { sync; cat "$run"/big.[0-9][0-9][0-9] >/dev/null; }

# The note's count of whole parts, 0 while it names none.
whole_parts() { sed -n 's/^whole=//p' "$run/big.skv.unfinished" 2>/dev/null | tail -n1 | grep . || echo 0; }

join_whole() { rm -f "$run/big.skv"; prepare; measure join-whole "$cli" join -f "$run/big.001" skv; }

# A join killed once its note names `want` parts or its file has all `total` bytes, then the
# rerun timed; the share of bytes the rerun still had to copy goes to the series "left".
join_continued() {
    local want=$1 total=$2 pid whole
    rm -f "$run/big.skv" "$run/big.skv.unfinished"; prepare
    "$cli" join -q -f "$run/big.001" skv & pid=$!
    while kill -0 "$pid" 2>/dev/null && (( $(whole_parts) < want )) &&
          (( $(stat -c %s "$run/big.skv" 2>/dev/null || echo 0) < total )); do sleep 0.002; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null && die "the join ended before it could be killed"
    whole=$(whole_parts)
    sync; prepare
    measure join-continued "$cli" join -c "$run/big.001" skv
    cmp -s "$run/big.skv" "$run/big.src" || die "the join gone on with differs from the source"
    [[ ! -e $run/big.skv.unfinished ]] || die "the note was left behind"
    local total=0 left=0 part i=0
    for part in "$run"/big.[0-9][0-9][0-9]; do
        local bytes; bytes=$(stat -c %s "$part")
        total=$(( total + bytes )); (( i++ >= whole )) && left=$(( left + bytes ))
    done
    awk -v l="$left" -v t="$total" 'BEGIN { printf "%.4f\n", l / t }' >>"$run/left"
}

main() {
    [[ -x $cli ]] || die "no skarvel-cli at $cli"
    ensure_gnu_time
    make_run_folder continue 3
    make_source "$run/big.bin" "$size_mib"
    "$cli" split -q "$run/big.bin" "$PART_PRESET"
    mv "$run/big.bin" "$run/big.src"
    local parts=("$run"/big.[0-9][0-9][0-9]) r
    local want=$(( (${#parts[@]} * 6 + 9) / 10 )) total; total=$(stat -c %s "$run/big.src")
    echo "continue benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(git -C "$TOP" describe --always --dirty 2>/dev/null)"
    echo "  work: $run ($(findmnt -no FSTYPE -T "$run" | head -n1)), file $size_mib MiB in ${#parts[@]} parts, killed at $want whole, $rounds rounds"
    for (( r = 0; r < rounds; r++ )); do join_whole; join_continued "$want" "$total"; done
    cmp -s "$run/big.skv" "$run/big.src" || die "the joined file differs from the source"
    read -r whole whole_rss < <(median join-whole)
    read -r continued continued_rss < <(median join-continued)
    local left; left=$(sort -n "$run/left" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    local scaled; scaled=$(awk -v w="$whole" -v l="$left" 'BEGIN { printf "%.3f", w * l }')
    echo
    printf '%-34s %9s %9s\n' operation seconds "RSS KiB"
    printf '%-34s %9s %9s\n' "join, whole" "$whole" "$whole_rss"
    printf '%-34s %9s %9s\n' "join -c after the kill" "$continued" "$continued_rss"
    printf '%-34s %9s\n' "share of the set copied again" "$left"
    printf '%-34s %9s\n' "whole join scaled to that share" "$scaled"
    printf '%-34s %9s\n' "ratio" "$(ratio "$continued" "$scaled")"
}

main

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What it costs that a done is on the disk: skarvel-cli split (with its manifest) against
# coreutils split followed by `sync -d` of its parts, and skarvel-cli join (with its check)
# against cat followed by `sync -d` of its output, from the page cache and from a cold
# cache, in alternating rounds, each also against what the device alone takes to write the
# same bytes back (written into the page cache untimed, then only `sync -d` timed); then the
# cost of many small parts against few big ones for split, join and verify. Median wall
# times, ratios, peak RSS. See bench/README.md.
set -euo pipefail
shopt -s nullglob
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$TOP/bench/common.sh"
readonly PART_BYTES=100000000
readonly PART_PRESET='100Мб.'
readonly SMALL_PRESET='640Кб.'

bench_options durable.sh "$@"

# Page cache dropped before a cold round; only root may. Without it the cold rows are left out.
can_drop=0
[[ $(id -u) == 0 ]] && can_drop=1

# "cached": dirty pages written back and the input read once; "cold": also every clean page dropped.
prepare() {
    local mode=$1; shift
    sync
    if [[ $mode == cold ]]; then echo 3 >/proc/sys/vm/drop_caches; else cat "$@" >/dev/null; fi
}

split_ours() { rm -f "$run"/s/big.[0-9][0-9][0-9] "$run"/s/big.crc; prepare "$1" "$run/s/big.bin"; measure "split-ours-$1" "$cli" split -f "$run/s/big.bin" "$PART_PRESET"; }
split_theirs() {
    rm -f "$run"/cu/big.*; prepare "$1" "$run/s/big.bin"
    measure "split-theirs-$1" sh -c 'split -b "$1" -d -a 3 --numeric-suffixes=1 "$2" "$3" && sync -d "$3"*' sh \
        "$PART_BYTES" "$run/s/big.bin" "$run/cu/big."
}
join_ours() { rm -f "$run"/s/big.skv; prepare "$1" "$run"/s/big.[0-9][0-9][0-9]; measure "join-ours-$1" "$cli" join -f "$run/s/big.001" skv; }
join_theirs() {
    rm -f "$run/cat.out"; prepare "$1" "$run"/cu/big.[0-9][0-9][0-9]
    measure "join-theirs-$1" sh -c 'out=$1; shift; cat "$@" >"$out" && sync -d "$out"' sh "$run/cat.out" "$run"/cu/big.[0-9][0-9][0-9]
}

# What the device alone takes to make the bytes durable: the file written into the page cache
# untimed, then only `sync -d` of it. No command that says done only once they are on the
# device can be faster than this.
flush_alone() {
    rm -f "$run/flush.out"; prepare cached "$run/s/big.bin"
    cat "$run/s/big.bin" >"$run/flush.out"
    measure flush-alone sync -d "$run/flush.out"
    rm -f "$run/flush.out"
}

# Many parts against few: the same bytes in 640Кб. parts and in 100Мб. parts, page-cached.
parts_round() {
    local preset=$1 name=$2 folder="$run/$2"
    rm -rf "$folder"; mkdir -p "$folder"; ln "$run/s/big.bin" "$folder/big.bin"
    prepare cached "$folder/big.bin"
    measure "many-split-$name" "$cli" split -f "$folder/big.bin" "$preset"
    rm "$folder/big.bin"
    prepare cached "$folder"/big.[0-9]*
    measure "many-verify-$name" "$cli" verify "$folder/big.001"
    prepare cached "$folder"/big.[0-9]*
    measure "many-join-$name" "$cli" join -f "$folder/big.001" skv
}

main() {
    [[ -x $cli ]] || die "no skarvel-cli at $cli"
    [[ -x $gnu_time ]] || die "GNU time (/usr/bin/time) is needed"
    make_run_folder durable 5
    mkdir -p "$run/s" "$run/cu"
    make_source "$run/s/big.bin" "$size_mib"
    echo "durable benchmark, $(date -u '+%Y-%m-%d %H:%M UTC'), $(git -C "$TOP" describe --always --dirty 2>/dev/null)"
    echo "  work: $run ($(findmnt -no FSTYPE -T "$run" | head -n1)), file $size_mib MiB, $rounds rounds"
    local modes=(cached) mode r
    (( can_drop )) && modes+=(cold)
    (( can_drop )) || echo "  not root: no cold-cache rounds"
    # One untimed split by each, so that the join rounds have their parts.
    split_ours cached; split_theirs cached
    cmp "$run/s/big.001" "$run/cu/big.001" || die "the first parts differ"
    : >"$run/split-ours-cached"; : >"$run/split-theirs-cached"
    for mode in "${modes[@]}"; do
        for (( r = 0; r < rounds; r++ )); do
            split_ours "$mode"; split_theirs "$mode"
            join_ours "$mode"; join_theirs "$mode"
            if [[ $mode == cached ]]; then flush_alone; fi
        done
    done
    cmp "$run/s/big.skv" "$run/s/big.bin" || die "the joined file differs"
    for (( r = 0; r < rounds; r++ )); do parts_round "$SMALL_PRESET" small; parts_round "$PART_PRESET" big; done
    echo
    read -r alone _ < <(median flush-alone)
    # The limit is the device's own write-back of the same bytes; the reference is what
    # coreutils and sync take.
    printf '%-22s %10s %10s %7s %10s %9s %9s\n' operation skarvel reference ratio "to device" "RSS KiB" "ref RSS"
    for mode in "${modes[@]}"; do
        for op in split join; do
            read -r ours ours_rss < <(median "$op-ours-$mode")
            read -r theirs theirs_rss < <(median "$op-theirs-$mode")
            printf '%-22s %10s %10s %7s %10s %9s %9s\n' "$op ($mode)" "$ours" "$theirs" "$(ratio "$ours" "$theirs")" \
                "$(ratio "$ours" "$alone")" "$ours_rss" "$theirs_rss"
        done
    done
    read -r split_ref _ < <(median split-theirs-cached)
    printf '%-22s %10s %10s %7s %10s\n' "device write-back alone" "$alone" "$split_ref" "$(ratio "$alone" "$split_ref")" "1.00"
    echo
    printf '%-22s %10s %10s %7s %9s\n' operation "640Кб." "100Мб." ratio "RSS KiB"
    for op in split verify join; do
        read -r small small_rss < <(median "many-$op-small")
        read -r big _ < <(median "many-$op-big")
        printf '%-22s %10s %10s %7s %9s\n' "$op ($(ls "$run/small" | grep -c '^big\.[0-9]') parts)" "$small" "$big" "$(ratio "$small" "$big")" "$small_rss"
    done
}

main

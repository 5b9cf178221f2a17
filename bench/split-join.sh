#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times skarvel-cli split and join against coreutils split and cat on a page-cached file
# (2 GiB by default), in alternating rounds, and reports median wall times, their ratios and
# the peak RSS of every process. See bench/README.md.
set -euo pipefail
shopt -s nullglob
export LC_ALL=C  # plain decimal points from awk and sort, whatever the user's locale

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/common.sh
source "$TOP/bench/common.sh"
readonly PART_BYTES=100000000
readonly PART_PRESET='100Мб.'  # exactly PART_BYTES; a bare number would mean KiB
readonly JOIN_EXT=skv
readonly SPLIT_TARGET=0.85
readonly JOIN_TARGET=1.10
readonly VERIFY_TARGET_GBS=5
readonly RSS_LIMIT_KIB=8192

cli=${SKARVEL_CLI:-$TOP/build/cli/skarvel-cli}
work_root=${BENCH_WORK:-$TOP/bench/out}
rounds=${BENCH_ROUNDS:-15}
size_mib=${BENCH_SIZE_MIB:-2048}
small_mib=${BENCH_SMALL_MIB:-0}  # 0: no second, smaller file
keep=0
run=""        # this run's folder inside work_root; all that is removed at the end
has_join=0
other=0       # see other_load
gnu_time=/usr/bin/time

usage() {
    cat <<EOF
usage: bench/split-join.sh [--cli PATH] [--work DIR] [--rounds N] [--size-mib N]
                           [--small [MIB]] [--keep]
  --cli PATH     skarvel-cli to time (env SKARVEL_CLI; default build/cli/skarvel-cli,
                 built when missing)
  --work DIR     where the files go, e.g. a tmpfs (env BENCH_WORK; default bench/out)
  --rounds N     timed rounds per tool (env BENCH_ROUNDS; default 15)
  --size-mib N   size of the timed file (env BENCH_SIZE_MIB; default 2048)
  --small [MIB]  also run each tool once on a smaller file (default 256 MiB), to show that
                 skarvel-cli's peak RSS does not grow with the file (env BENCH_SMALL_MIB)
  --keep         leave the work folder in place
EOF
}

die() { echo "split-join.sh: $*" >&2; exit 1; }

parse_args() {
    while (($#)); do
        case $1 in
            --cli) cli=$2; shift ;;
            --work) work_root=$2; shift ;;
            --rounds) rounds=$2; shift ;;
            --size-mib) size_mib=$2; shift ;;
            --small)
                small_mib=256
                if [[ ${2:-} =~ ^[0-9]+$ ]]; then small_mib=$2; shift; fi ;;
            --keep) keep=1 ;;
            -h|--help) usage; exit 0 ;;
            *) usage >&2; exit 64 ;;
        esac
        shift
    done
}

# ---------------------------------------------------------------------------------------
# Setup

ensure_cli() {
    if [[ ! -x $cli && $cli == "$TOP/build/cli/skarvel-cli" ]]; then
        echo "building skarvel-cli ..."
        "$TOP/scripts/build.sh" >/dev/null
    fi
    [[ -x $cli ]] || die "no skarvel-cli at $cli"
}

print_header() {
    echo "skarvel split/join benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
    local tree=""
    [[ $cli != "$TOP/build/cli/skarvel-cli" ]] ||
        tree=" (built from $(git -C "$TOP" describe --always --dirty 2>/dev/null || echo "?"))"
    echo "  cli:     $cli$tree"
    echo "  machine: $(nproc) cores, $(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)," \
         "$(uname -sr), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
    echo "  work:    $run ($(findmnt -no FSTYPE -T "$run" 2>/dev/null | head -n1))"
    echo "  file:    $size_mib MiB, $rounds rounds per tool, parts of $PART_BYTES bytes"
    local busy=$(busy_percent)
    (( busy < 10 )) || echo "  WARNING: the CPUs are already ${busy}% busy; these timings will be noisy"
}

# ---------------------------------------------------------------------------------------
# Measuring

# Runs a command with stdout to $1 and appends "microseconds peak-RSS-KiB" to series $2.
# Only the command is inside the timed region; the clock is bash's own, no fork.
measure() {
    local out=$1 series=$2; shift 2
    local t0 t1 rc=0
    t0=${EPOCHREALTIME/[.,]/}
    "$gnu_time" -f %M -o "$run/rss" "$@" >"$out" 2>"$run/stderr" || rc=$?
    t1=${EPOCHREALTIME/[.,]/}
    (( rc == 0 )) || { cat "$run/stderr" >&2; die "'$*' exited with $rc"; }
    echo "$(( t1 - t0 )) $(tail -n1 "$run/rss")" >>"$run/$series"
}

# Outside the timed region: whatever the last run left dirty is written back now, not
# during the next run, and the next run's input ($@) is read once more, so it is still
# cached even if the kernel reclaimed cold pages meanwhile.
settle() { sync; cat "$@" >/dev/null; }

last_seconds() { awk 'END { printf "%.3f", $1 / 1e6 }' "$run/$1"; }

# "median min max peak-RSS-KiB" of a series.
stats() {
    sort -n "$run/$1" | awk '
        { t[NR] = $1 / 1e6; if ($2 > rss) rss = $2 }
        END {
            m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
            printf "%.3f %.3f %.3f %d\n", m, t[1], t[NR], rss
        }'
}

# ---------------------------------------------------------------------------------------
# Split: skarvel writes big.001 ... next to big.bin; coreutils writes cu/big.001 ...

coreutils_prefix() { local src=$1; echo "$(dirname "$src")/cu/$(basename "${src%.*}")."; }

split_skarvel() { measure /dev/null "$2" "$cli" split "$1" "$PART_PRESET"; }

split_coreutils() {
    mkdir -p "$(dirname "$(coreutils_prefix "$1")")"
    measure /dev/null "$2" split -b "$PART_BYTES" -d -a 3 --numeric-suffixes=1 "$1" "$(coreutils_prefix "$1")"
}

remove_split_outputs() {
    rm -f "${1%.*}".[0-9][0-9][0-9] "${1%.*}.crc" "$(coreutils_prefix "$1")"[0-9][0-9][0-9]
    settle "$1"
}

check_split_outputs() {
    local src=$1
    local ours=("${src%.*}".[0-9][0-9][0-9]) theirs=("$(coreutils_prefix "$src")"[0-9][0-9][0-9])
    local expected=$(( ($(stat -c %s "$src") + PART_BYTES - 1) / PART_BYTES ))
    (( ${#ours[@]} == expected && ${#theirs[@]} == expected )) ||
        die "split: expected $expected parts, skarvel made ${#ours[@]}, coreutils ${#theirs[@]}"
    local i
    for i in "${!ours[@]}"; do
        cmp -s "${ours[i]}" "${theirs[i]}" || die "split: ${ours[i]} differs from ${theirs[i]}"
    done
    echo "  check: $expected parts, each equal to coreutils' part"
}

bench_split() {
    local src=$1
    echo "split (untimed first round, checked against coreutils):"
    split_skarvel "$src" warmup; settle "$src"
    split_coreutils "$src" warmup
    check_split_outputs "$src"
    remove_split_outputs "$src"
    local r
    for (( r = 1; r <= rounds; r++ )); do
        split_skarvel "$src" split-skarvel; remove_split_outputs "$src"
        split_coreutils "$src" split-coreutils; remove_split_outputs "$src"
        printf '  round %2d: skarvel %s s   coreutils %s s\n' "$r" \
            "$(last_seconds split-skarvel)" "$(last_seconds split-coreutils)"
    done
}

# ---------------------------------------------------------------------------------------
# Join: parts alone in their folder, so that nothing else matches the parts' name;
# skarvel writes parts/big.skv, cat writes big.cat beside the folder.

# Cuts $1 with skarvel and moves the parts into folder $2.
make_parts() {
    local src=$1 dir=$2
    mkdir -p "$dir"
    "$cli" split "$src" "$PART_PRESET" >/dev/null
    # With the manifest: the join checks the set's sizes before and its CRC-32 after.
    mv "${src%.*}".[0-9][0-9][0-9] "${src%.*}.crc" "$dir/"
    settle "$dir"/big.[0-9][0-9][0-9]
}

join_skarvel() { measure /dev/null "$2" "$cli" join "$1/big.001" "$JOIN_EXT"; }
join_cat() { local parts=("$1"/big.[0-9][0-9][0-9]); measure "$1.cat" "$2" cat "${parts[@]}"; }
remove_join_outputs() { rm -f "$1/big.$JOIN_EXT" "$1.cat"; settle "$1"/big.[0-9][0-9][0-9]; }

# 0 when this build joins, 1 when it only knows the command's usage (exit 64).
join_available() {
    local rc=0
    "$cli" join "$1/big.001" "$JOIN_EXT" >/dev/null 2>"$run/stderr" || rc=$?
    rm -f "$1/big.$JOIN_EXT"
    (( rc != 64 )) || return 1
    (( rc == 0 )) || { cat "$run/stderr" >&2; die "join exited with $rc"; }
}

check_join_outputs() {
    local src=$1 dir=$2
    cmp -s "$dir/big.$JOIN_EXT" "$src" || die "join: $dir/big.$JOIN_EXT differs from $src"
    cmp -s "$dir.cat" "$src" || die "join: cat's $dir.cat differs from $src"
    echo "  check: both joined files equal the source"
}

# Returns 1 when join is not in this build.
bench_join() {
    local src=$1 dir=$run/big/parts
    make_parts "$src" "$dir"
    if ! join_available "$dir"; then
        echo "join: not available in this build"
        return 1
    fi
    echo "join (untimed first round, checked against the source):"
    join_skarvel "$dir" warmup; settle "$dir"/big.[0-9][0-9][0-9]
    join_cat "$dir" warmup
    check_join_outputs "$src" "$dir"
    remove_join_outputs "$dir"
    local r
    for (( r = 1; r <= rounds; r++ )); do
        join_skarvel "$dir" join-skarvel; remove_join_outputs "$dir"
        join_cat "$dir" join-cat; remove_join_outputs "$dir"
        printf '  round %2d: skarvel %s s   cat %s s\n' "$r" \
            "$(last_seconds join-skarvel)" "$(last_seconds join-cat)"
    done
}

# verify reads the cached parts and sums them; timed alone, as GB/s of the set's size.
bench_verify() {
    local dir=$run/big/parts r
    echo "verify (untimed first round):"
    measure /dev/null verify-warmup "$cli" verify "$dir/big.001"
    for ((r = 1; r <= rounds; r++)); do
        measure /dev/null verify-skarvel "$cli" verify "$dir/big.001"
        printf '  round %2d: skarvel %s s\n' "$r" "$(last_seconds verify-skarvel)"
    done
}

# One run of each tool on a smaller file, for the peak RSS only.
bench_small() {
    local src=$run/small/big.bin
    echo "small file ($small_mib MiB), one run of each, for the peak RSS:"
    make_source "$src" "$small_mib"
    split_skarvel "$src" small-split-skarvel; remove_split_outputs "$src"
    split_coreutils "$src" small-split-coreutils; remove_split_outputs "$src"
    if (( has_join )); then
        make_parts "$src" "$run/small/parts"
        join_skarvel "$run/small/parts" small-join-skarvel; remove_join_outputs "$run/small/parts"
        join_cat "$run/small/parts" small-join-cat; remove_join_outputs "$run/small/parts"
    fi
}

# ---------------------------------------------------------------------------------------
# Summary

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit ? "ok" : "MISSED") }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

summary_rows() {  # $1 operation, $2 ours series, $3 theirs series, $4 their name, $5 target
    local om omin omax orss tm tmin tmax trss median_ratio
    read -r om omin omax orss <<<"$(stats "$2")"
    read -r tm tmin tmax trss <<<"$(stats "$3")"
    median_ratio=$(ratio "$om" "$tm")
    printf '%-5s %-16s %8s %8s %8s %9s KiB  %s\n' "$1" skarvel-cli "$om" "$omin" "$omax" "$orss" \
        "$( ((orss < RSS_LIMIT_KIB)) && echo "RSS ok" || echo "RSS over $RSS_LIMIT_KIB KiB")"
    printf '%-5s %-16s %8s %8s %8s %9s KiB\n' "$1" "$4" "$tm" "$tmin" "$tmax" "$trss"
    printf '%-5s median ratio skarvel/%s = %s  (target <= %s: %s)\n' "$1" "$4" "$median_ratio" "$5" \
        "$(verdict "$median_ratio" "$5")"
    # The fastest runs are the least disturbed ones; when this ratio is far from the median
    # one, the medians carry more noise than difference.
    printf '%-5s fastest-run ratio = %s\n' "$1" "$(ratio "$omin" "$tmin")"
}

rss_of() { stats "$1" | awk '{ print $4 }'; }

print_summary() {
    echo
    echo "summary ($size_mib MiB file, $rounds rounds; seconds of wall time, peak RSS)"
    printf '%-5s %-16s %8s %8s %8s %13s\n' "" "" median min max "peak RSS"
    summary_rows split split-skarvel split-coreutils coreutils "$SPLIT_TARGET"
    if (( has_join )); then
        summary_rows join join-skarvel join-cat cat "$JOIN_TARGET"
    else
        echo "join  not available in this build"
    fi
    if (( has_join )); then
        local vm vmin vmax vrss gbs
        read -r vm vmin vmax vrss <<<"$(stats verify-skarvel)"
        gbs=$(awk -v mib="$size_mib" -v s="$vm" 'BEGIN { printf "%.2f", mib * 1048576 / s / 1e9 }')
        printf '%-5s %-16s %8s %8s %8s %9s KiB  %s GB/s (target >= %s: %s)\n' verify skarvel-cli "$vm" "$vmin" \
            "$vmax" "$vrss" "$gbs" "$VERIFY_TARGET_GBS" \
            "$(awk -v g="$gbs" -v t="$VERIFY_TARGET_GBS" 'BEGIN { print (g >= t ? "ok" : "MISSED") }')"
    fi
    echo "other load during the rounds: ${other}% of one CPU (kernel write-back included)"
    (( small_mib > 0 )) || return 0
    echo "peak RSS KiB by file size:   $small_mib MiB   $size_mib MiB"
    local op tool
    for op in split join; do
        [[ $op == split || $has_join == 1 ]] || continue
        for tool in skarvel coreutils cat; do
            [[ -f $run/small-$op-$tool ]] || continue
            printf '  %-5s %-18s %9s %9s\n' "$op" "$tool" "$(rss_of "small-$op-$tool")" "$(rss_of "$op-$tool")"
        done
    done
}

main() {
    parse_args "$@"
    ensure_cli
    ensure_gnu_time
    make_run_folder split-join 4
    print_header
    # A copy, so that a rebuild during the run cannot swap or remove the program timed.
    cp "$cli" "$run/skarvel-cli"
    cli=$run/skarvel-cli
    local src=$run/big/big.bin
    make_source "$src" "$size_mib"
    local before=$(cpu_sample)
    bench_split "$src"
    has_join=1
    bench_join "$src" || has_join=0
    (( has_join == 0 )) || bench_verify
    other=$(other_load "$before" "$(cpu_sample)")
    (( small_mib == 0 )) || bench_small
    print_summary
}

main "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The PAR2 library against Debian's par2 (par2cmdline) on the same parts, slice size and
# recovery count: create, verify, and repair of one part deleted and another damaged; then
# the GF(2^16) multiply-add and MD5 speed of one core. Builds bench/par2/ into
# build/bench-par2/; run by hand, not by CI or CTest.
set -euo pipefail
export LC_ALL=C

readonly TOP=$(cd "$(dirname "$0")/.." && pwd)
readonly BUILD=$TOP/build/bench-par2

work_root=${BENCH_WORK:-$TOP/bench/out}
parts=${BENCH_PARTS:-11}
part_mib=${BENCH_PART_MIB:-100}
slice=${BENCH_SLICE:-1048576}
count=${BENCH_COUNT:-102}
rounds=${BENCH_ROUNDS:-1}
keep=0
run=""

usage() {
    cat <<EOF
usage: bench/par2.sh [--work DIR] [--parts N] [--part-mib N] [--slice BYTES] [--count N]
                     [--rounds N] [--keep]
  --work DIR      where the parts go (env BENCH_WORK; default bench/out)
  --parts N       parts of the set (env BENCH_PARTS; default 11)
  --part-mib N    size of each part (env BENCH_PART_MIB; default 100)
  --slice BYTES   slice size (env BENCH_SLICE; default 1048576)
  --count N       recovery slices (env BENCH_COUNT; default 102)
  --rounds N      runs of each command and tool, the fastest shown (env BENCH_ROUNDS; default 1)
  --keep          leave the work folder in place
EOF
}

die() { echo "par2.sh: $*" >&2; exit 1; }
cleanup() { [[ -n $run && -d $run ]] || return 0; if (( keep )); then echo "kept $run"; else rm -rf "$run"; fi; }

while (($#)); do
    case $1 in
        --work) work_root=$2; shift ;;
        --parts) parts=$2; shift ;;
        --part-mib) part_mib=$2; shift ;;
        --slice) slice=$2; shift ;;
        --count) count=$2; shift ;;
        --rounds) rounds=$2; shift ;;
        --keep) keep=1 ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 64 ;;
    esac
    shift
done

command -v par2 >/dev/null || die "par2 is not installed (apt-get install par2)"
cmake -S "$TOP/bench/par2" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --target par2-bench -j4 >/dev/null
bench=$BUILD/par2-bench

mkdir -p "$work_root"
run=$(mktemp -d "$work_root/par2.XXXXXX")
trap cleanup EXIT
mkdir "$run/ours" "$run/theirs" "$run/originals"
names=()
for ((i = 1; i <= parts; i++)); do
    name=$(printf 'set.%03d' "$i")
    names+=("$name")
    head -c $((part_mib << 20)) /dev/urandom >"$run/originals/$name"
done
gone=${names[2]}
damaged=${names[$((parts > 6 ? 6 : parts - 1))]}

# Each tool its own copy of the parts, page-cached, so that neither reads the other's files.
fresh_parts() { for n in "${names[@]}"; do cp "$run/originals/$n" "$1/$n"; done; cat "$1"/set.* >/dev/null; }

# The seconds a command takes, the fastest of the rounds; `before` runs ahead of each, untimed.
best=""
time_it() {
    local folder=$1 before=$2; shift 2
    local fastest="" start end
    for ((r = 0; r < rounds; r++)); do
        eval "$before"
        start=$EPOCHREALTIME
        (cd "$folder" && "$@") >>"$run/log" 2>&1 || { tail -20 "$run/log"; die "failed: $*"; }
        end=$EPOCHREALTIME
        fastest=$(awk -v s="$start" -v e="$end" -v f="$fastest" 'BEGIN { t = e - s; if (f == "" || t < f) f = t; printf "%.2f", f }')
    done
    best=$fastest
}

# One part deleted, one overwritten over 1 MiB in its middle; par2's backups of it removed.
spoil() {
    rm -f "$1/$gone" "$1"/set.*.[0-9]
    cp "$run/originals/$damaged" "$1/$damaged"
    dd if=/dev/urandom of="$1/$damaged" bs=1M seek=$((part_mib / 2)) count=1 conv=notrunc status=none
}

fresh_parts "$run/ours"
fresh_parts "$run/theirs"
printf '%d parts of %d MiB, slices of %d bytes, %d recovery slices; %s cores\n' \
    "$parts" "$part_mib" "$slice" "$count" "$(nproc)"

time_it "$run/ours" "rm -f $run/ours/*.par2" "$bench" create set "$slice" "$count" "${names[@]}"
ours_create=$best
time_it "$run/theirs" "rm -f $run/theirs/*.par2" par2 create -q -q -s"$slice" -c"$count" -n1 set "${names[@]}"
theirs_create=$best

time_it "$run/ours" ":" "$bench" verify set.par2 "$run"/ours/set.vol*.par2
ours_verify=$best
time_it "$run/theirs" ":" par2 verify -q -q set.par2
theirs_verify=$best

time_it "$run/ours" "spoil $run/ours" "$bench" repair set.par2 "$run"/ours/set.vol*.par2
ours_repair=$best
time_it "$run/theirs" "spoil $run/theirs" par2 repair -q -q set.par2
theirs_repair=$best
for n in "${names[@]}"; do
    cmp -s "$run/originals/$n" "$run/ours/$n" || die "ours: $n not repaired"
    cmp -s "$run/originals/$n" "$run/theirs/$n" || die "par2: $n not repaired"
done

printf '%-8s %10s %10s %8s\n' step skarvel par2 ratio
for step in create verify repair; do
    o=ours_$step t=theirs_$step
    printf '%-8s %9ss %9ss %8s\n' "$step" "${!o}" "${!t}" "$(awk -v a="${!o}" -v b="${!t}" 'BEGIN { printf "%.2f", a / b }')"
done
"$bench" speed

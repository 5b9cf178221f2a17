#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The wait for a lock of the package system (scripts/apt-lock.sh), on a file of its own that
# a process holds with fcntl(2) as apt-get does: a free lock is not waited for, a held one
# is named on standard error and waited for until it is released, or until the time is up.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/apt-lock.sh
. "$top/scripts/apt-lock.sh"
work=$(mktemp -d)
holder=
cleanup() {
    [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Holds a write lock on $1 for $2 seconds, as apt's GetLock takes it (struct flock as on
# amd64 and arm64); its pid goes to $holder.
hold() {
    perl -MFcntl -e 'sysopen(my $f, $ARGV[0], O_RDWR | O_CREAT) or die "$!";
                     my $lock = pack("s s x4 q q l x4", F_WRLCK, 0, 0, 0, 0);
                     fcntl($f, F_SETLK, $lock) or die "$!";
                     print "held\n"; STDOUT->flush; sleep $ARGV[1]' "$1" "$2" >"$work/held" &
    holder=$!
    for _ in $(seq 100); do [ -s "$work/held" ] && return; sleep 0.05; done
    fail "no lock was taken"
}

lock=$work/lock
: >"$lock"
wait_for_apt_lock "$lock" "the test lock" 5 2>"$work/said" || fail "a free lock was waited for"
[ ! -s "$work/said" ] || fail "a free lock was talked of: $(cat "$work/said")"

hold "$lock" 2
[ "$(apt_lock_holder "$lock")" = "$holder" ] || fail "the holder is not found"
wait_for_apt_lock "$lock" "the test lock" 30 2>"$work/said" || fail "the wait ended before the lock was free"
kill -0 "$holder" 2>/dev/null && fail "the wait ended while the lock was held"
grep -q "waiting for the test lock ($lock), held by process $holder (perl), at most 30 s" "$work/said" ||
    fail "the wait said: $(cat "$work/said")"

hold "$lock" 30
if wait_for_apt_lock "$lock" "the test lock" 1 2>/dev/null; then fail "the time was not up"; fi
echo ok

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display splits a file onto two disks: with both options ticked,
# "Разрезать" asks with the folder browser where the first parts go, writes the parts that fit
# on that disk, then the next-disk prompt asks for the place of the next part; a disk mounted
# while it waits is found by itself, and "Продолжить" writes the rest there. Each disk holds
# the finished manifest and the index. The disks are tmpfs mounts in a mount namespace of the
# script's own, as root; elsewhere the check is skipped (exit 77).
# Usage: split-onto-disks-in-real-window.sh PATH_TO_SKARVEL
set -euo pipefail
skarvel=$(readlink -f "$1")
if [ -z "${SKARVEL_IN_NAMESPACE:-}" ]; then
  [ "$(id -u)" = 0 ] || { echo "SKIP: mounting needs root"; exit 77; }
  SKARVEL_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@" || { echo "SKIP: no mount namespace"; exit 77; }
fi
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  umount "$work/disk1" "$work/disk2" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/disk1" "$work/disk2"
mount -t tmpfs -o size=4m tmpfs "$work/disk1" 2>/dev/null || { echo "SKIP: mounting a tmpfs is refused"; exit 77; }

# shellcheck source=tests/xvfb/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
start_virtual_display
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

# 6,000,000 bytes in parts of 1 MiB: three on the first disk of 4 MiB, three on the second.
head -c 6000000 /dev/urandom > "$work/film.avi"
(cd "$work" && exec "$skarvel" "$work/film.avi") &
app_pid=$!

main=$(xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1)
focus_window "$main"
xdotool mousemove --window "$main" 160 115 click 1            # the part size box
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "1024"                                 # 1024 KiB
xdotool mousemove --window "$main" 40 173 click 1             # "Сохранять ... в отдельной выбранной папке"
sleep 0.3
xdotool mousemove --window "$main" 40 204 click 1             # "Части файла на разных дисках"
sleep 0.3
xdotool mousemove --window "$main" 419 29 click 1             # "Разрезать"

browser=$(timeout 20 xdotool search --sync --onlyvisible --name 'Выберите папку для первых частей' | head -n1) ||
  fail "no folder browser"
focus_window "$browser"
sleep 0.5
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 "$work/disk1/"
xdotool key --clearmodifiers Return
sleep 0.3
# The dialog may first go into the folder; a second Return chooses it.
if xdotool search --onlyvisible --name 'Выберите папку для первых частей' >/dev/null 2>&1; then
  xdotool key --clearmodifiers Return
fi

prompt=$(timeout 30 xdotool search --sync --onlyvisible --name '^Следующий диск - разрезка файла' | head -n1) ||
  fail "no next-disk prompt"
[ "$(ls "$work/disk1" | tr '\n' ' ')" = "film.001 film.002 film.003 film.crc film.par2 " ] ||
  fail "the first disk holds $(ls "$work/disk1" | tr '\n' ' ')"
grep -q crc32= "$work/disk1/film.crc" || fail "the first disk's manifest is not finished"
# A stick plugged in while the prompt waits: the prompt puts its folder in the field.
mount -t tmpfs -o size=4m tmpfs "$work/disk2"
sleep 1.5
focus_window "$prompt"
xdotool key --clearmodifiers Return                            # "Продолжить"

box=$(timeout 30 xdotool search --sync --onlyvisible --name '^Skarvel$' | head -n1) || fail "no box at the end"
[ "$(ls "$work/disk2" | tr '\n' ' ')" = "film.004 film.005 film.006 film.crc film.par2 " ] ||
  fail "the second disk holds $(ls "$work/disk2" | tr '\n' ' ')"
cmp -s "$work/disk1/film.crc" "$work/disk2/film.crc" || fail "the manifests differ"
cmp -s "$work/disk1/film.par2" "$work/disk2/film.par2" || fail "the indexes differ"
cat "$work"/disk1/film.00? "$work"/disk2/film.00? | cmp -s - "$work/film.avi" || fail "the parts differ from the file"

focus_window "$box"
xdotool key --clearmodifiers Return
sleep 0.5
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=
echo "ok"

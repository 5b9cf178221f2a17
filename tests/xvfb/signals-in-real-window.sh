#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display, ended by SIGTERM, SIGHUP and SIGINT: in the middle
# of a split the split stops and every part it wrote is removed, in the middle of a join the
# joined file is removed and the parts stay, and the program ends with the signal's status;
# with no command running it ends the same way at once, and so it does while the completion
# box waits for the user. The window's WM_CLASS is the one its desktop entry names.
# Usage: signals-in-real-window.sh PATH_TO_SKARVEL
set -euo pipefail
skarvel=$(readlink -f "$1")
work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -KILL "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=tests/xvfb/virtual-display.sh
. "$(dirname "$0")/virtual-display.sh"
start_virtual_display
export XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM

# Starts the window on a sparse file (movie.avi, or the parts of a set when given their
# count); a shell leaves SIGINT ignored in what it starts in the background, and an ignored
# signal stays ignored, so the defaults are given back.
start() {
  rm -rf "$work/files" && mkdir "$work/files"
  local chosen=movie.avi
  if [ $# -gt 0 ]; then
    for k in $(seq -f %03g "$1"); do truncate -s 1G "$work/files/movie.$k"; done
    chosen=movie.001
  else
    truncate -s 100M "$work/files/movie.avi"
  fi
  (cd "$work/files" && exec env --default-signal "$skarvel" "$work/files/$chosen") &
  app_pid=$!
  main=$(xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1)
  focus_window "$main"
}

# Waits for the program to end, 30 s at most on a busy machine; its status goes to $status.
wait_for_end() {
  for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$app_pid" 2>/dev/null && fail "the program did not end on $1"
  status=0
  wait "$app_pid" || status=$?
  app_pid=
}

# X11 docks match the window to the desktop entry by the class of its WM_CLASS.
if command -v xprop >/dev/null; then
  start
  entry=$(dirname "$0")/../../dist/io.github.skarvel.Skarvel.desktop
  wm_class=$(xprop -id "$main" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
  [ "$wm_class" = "$(sed -n 's/^StartupWMClass=//p' "$entry")" ] || fail "WM_CLASS class $wm_class is not the entry's"
  kill -TERM "$app_pid"
  wait_for_end TERM
fi

for row in TERM:143 HUP:129 INT:130; do
  signal=${row%%:*} expected=${row##*:}

  # Parts of 2 Кб: some 51,200 of them, still being written when the signal comes.
  start
  xdotool mousemove --window "$main" 160 115 click 1 key --clearmodifiers ctrl+a
  xdotool type --delay 30 "2"
  xdotool mousemove --window "$main" 419 29 click 1            # "Разрезать"
  for _ in $(seq 100); do [ -e "$work/files/movie.001" ] && break; sleep 0.05; done
  [ -e "$work/files/movie.001" ] || fail "the split did not start"
  kill -"$signal" "$app_pid"
  wait_for_end "$signal during a split"
  [ "$status" = "$expected" ] || fail "SIG$signal during a split: status $status, not $expected"
  left=$(ls "$work/files")
  [ "$left" = movie.avi ] || fail "SIG$signal during a split left: $(echo $left | head -c 200)"

  # Eight parts of 1 GiB, joined into movie.avi.
  start 8
  xdotool mousemove --window "$main" 419 60 click 1            # "Соеденить"
  for _ in $(seq 100); do [ -e "$work/files/movie.avi" ] && break; sleep 0.05; done
  [ -e "$work/files/movie.avi" ] || fail "the join did not start"
  kill -"$signal" "$app_pid"
  wait_for_end "$signal during a join"
  [ "$status" = "$expected" ] || fail "SIG$signal during a join: status $status, not $expected"
  left=$(ls "$work/files" | tr '\n' ' ')
  [ "$left" = "movie.001 movie.002 movie.003 movie.004 movie.005 movie.006 movie.007 movie.008 " ] ||
    fail "SIG$signal during a join left: $left"

  start
  kill -"$signal" "$app_pid"
  wait_for_end "$signal"
  [ "$status" = "$expected" ] || fail "SIG$signal with no command: status $status, not $expected"

  # A split of parts of 10Мб. that is done: its box waits for the user when the signal comes.
  start
  xdotool mousemove --window "$main" 419 29 click 1            # "Разрезать"
  xdotool search --sync --onlyvisible --name '^Skarvel$' >/dev/null
  kill -"$signal" "$app_pid"
  wait_for_end "$signal while the completion box is shown"
  [ "$status" = "$expected" ] || fail "SIG$signal while a box is shown: status $status, not $expected"
  [ -e "$work/files/movie.010" ] || fail "SIG$signal while a box is shown took the split's parts"
done
echo "ok"

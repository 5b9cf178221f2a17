#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real program on a virtual display with a window manager: once the manager has framed
# the main window, the outer frame (title bar and borders included) is centred on the
# screen, within a pixel. Waits for the manager and for the frame extents it announces
# instead of sleeping, then gives the program a few seconds to settle on its place.
# Usage: centred-under-window-manager.sh PATH_TO_SKARVEL
set -euo pipefail
skarvel=$(readlink -f "$1")
for tool in Xvfb openbox xdotool xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "FAIL: needs $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

work=$(mktemp -d)
app_pid=
wm_pid=
xvfb_pid=
stop() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
cleanup() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
# Stopped from outside, it still cleans up.
trap "exit 129" HUP
trap "exit 130" INT
trap "exit 143" TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

# Polls a command every tenth of a second until it succeeds, for at most $1 seconds.
await() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The window manager and the program keep their caches, settings and runtime files in the
# temporary folder, never in the user's home, and read no user configuration of their own.
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_DATA_HOME="$work/data"
unset QT_QPA_PLATFORM SESSION_MANAGER

# A free display number, told by the server itself.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
await 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
manager_running() { [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *"window id"* ]]; }
await 10 manager_running || fail "openbox did not take over the display: $(cat "$work/openbox.log")"

(cd "$work" && exec "$skarvel") &
app_pid=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1) ||
  fail "the main window did not appear"

# "left, right, top, bottom" as the manager announces them once it has framed the window.
frame_extents() {
  xprop -id "$main" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}
framed() { [ -n "$(frame_extents)" ]; }
await 10 framed || fail "the window manager announced no frame for the main window"

# Where the frame lies: "x y width height" on the screen. xwininfo's absolute position is
# the client area's; xdotool's getwindowgeometry adds the client's offset in its frame once
# more on some versions, so it is not used here.
client_field() { sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p" <<<"$2"; }
outer_frame() {
  local info left right top bottom
  info=$(xwininfo -id "$main") || return 1
  read -r left right top bottom <<<"$(frame_extents)"
  echo "$(($(client_field 'Absolute upper-left X' "$info") - left))" \
       "$(($(client_field 'Absolute upper-left Y' "$info") - top))" \
       "$(($(client_field Width "$info") + left + right))" \
       "$(($(client_field Height "$info") + top + bottom))"
}
root_info=$(xwininfo -root)
screen_width=$(client_field Width "$root_info")
screen_height=$(client_field Height "$root_info")

# Centred within a pixel: twice the distance between the centres is at most 2.
centred() {
  local x y width height
  read -r x y width height <<<"$1"
  local dx=$((2 * x + width - screen_width)) dy=$((2 * y + height - screen_height))
  [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

# The program may move the window again once it learns its frame: it passes when it has
# stayed centred for five looks in a row, a tenth of a second apart, and fails when it is
# not there within five seconds.
settled=0
frame=
deadline=$((SECONDS + 5))
while [ "$SECONDS" -le "$deadline" ]; do
  frame=$(outer_frame) || fail "the main window went away"
  if centred "$frame"; then
    settled=$((settled + 1))
    [ "$settled" -ge 5 ] && { echo "ok: frame $frame on ${screen_width}x${screen_height}"; exit 0; }
  else
    settled=0
  fi
  sleep 0.1
done
read -r x y width height <<<"$frame"
fail "the main window's frame (${width}x${height} at $x,$y, extents $(frame_extents | tr ' ' ,)) is not centred" \
     "on the ${screen_width}x${screen_height} screen: $x px left, $((screen_width - x - width)) px right," \
     "$y px above, $((screen_height - y - height)) px below"

# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the checks of the real window. start_virtual_display starts Xvfb on a free
# display number, told by the server itself, in the folder $work (its output goes to
# $work/xvfb.log), sets xvfb_pid and points DISPLAY at it; focus_window gives a window the
# keyboard, with or without a window manager.
start_virtual_display() {
  exec 3<> "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # A busy machine may take a while: up to 60 s of the clock, as long as the server runs.
  local until=$((SECONDS + 60))
  until [ -s "$work/display" ] || [ "$SECONDS" -ge "$until" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; do sleep 0.1; done
  [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
}

focus_window() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
}

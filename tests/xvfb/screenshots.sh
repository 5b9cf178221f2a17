#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Screenshots of the real windows on a virtual display with a window manager, for a person
# to look at: the main window collapsed and expanded, and the next-disk prompt during a
# multi-disk join, also cropped to the prompt's frame alone (next-disk-prompt.png, the
# README's picture in docs/). Not part of CTest. Needs Xvfb, xdotool, openbox, xprop and
# xwininfo, and ImageMagick.
# Usage: screenshots.sh PATH_TO_SKARVEL [OUTPUT_FOLDER]   (default build/screenshots)
set -euo pipefail
skarvel=$1
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/build/screenshots}
for tool in Xvfb xdotool openbox xprop xwininfo import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool openbox x11-utils imagemagick)" >&2; exit 1; }
done
mkdir -p "$out"
# The prompt shows this folder's name.
work=$(mktemp -d -t skarvel.XXXXXX)
pids=()
# The program first, the display last, so that no client sees its server die.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work"
unset QT_QPA_PLATFORM
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1

# `import` rather than `xwd -root`: the latter shows some windows black on Xvfb.
shot() { sleep 0.7; import -window root "$out/$1.png"; echo "$out/$1.png"; }

mkdir -p "$work/disk1" "$work/out"
echo one > "$work/disk1/movie.001"
(cd "$work" && exec "$skarvel" "$work/disk1/movie.001") & pids+=($!)
main=$(xdotool search --sync --onlyvisible --name '^Skarvel - Разрезать' | head -n1)
shot collapsed
xdotool mousemove --window "$main" 36 173 click 1            # the separate-folder option
xdotool mousemove --window "$main" 34 204 click 1            # parts on several disks
xdotool mousemove --window "$main" 322 203 click --repeat 3 1
xdotool type "2"                                             # two parts
shot expanded
xdotool mousemove --window "$main" 419 60 click 1            # "Соеденить"
browser=$(xdotool search --sync --onlyvisible --name 'Выберите папку' | head -n1)
xdotool windowactivate --sync "$browser"
xdotool type --delay 20 "$work/out"
xdotool key Return
prompt=$(xdotool search --sync --onlyvisible --name '^Следующий диск' | head -n1)
shot prompt

# The prompt's frame: its client area widened by the extents the window manager announces.
extents() {
  xprop -id "$prompt" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\)$/\1 \2 \3 \4/p'
}
for _ in $(seq 50); do [ -n "$(extents)" ] && break; sleep 0.1; done
read -r left right top bottom <<<"$(extents)"
field() { xwininfo -id "$prompt" | sed -n "s/^ *$1: *\(-\?[0-9]*\)$/\1/p"; }
crop="$(($(field Width) + left + right))x$(($(field Height) + top + bottom))"
crop+="+$(($(field 'Absolute upper-left X') - left))+$(($(field 'Absolute upper-left Y') - top))"
import -window root -crop "$crop" +repage -strip "$out/next-disk-prompt.png"
echo "$out/next-disk-prompt.png"

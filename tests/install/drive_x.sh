#!/bin/sh
# Clicks through a small installation with xdotool on the X display this runs in (started by
# xvfb-run): Continue, the directories' OK, the group's OK, the final OK.
# Usage: drive_x.sh INSTALL DISK OUT
install=$1
disk=$2
out=$3
ORVANE_DISPLAY=sdl "$install" "$disk" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; cat "$out/stderr.txt" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
window() { timeout 60 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }
# Clicks at a point of the window with that caption.
click() {
  w=$(window "$1"); [ -n "$w" ] || fail "no window \"$1\""
  xdotool mousemove --sync --window "$w" "$2" "$3" click 1
  i=0
  while [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; do
    i=$((i + 1)); [ $i -le 1200 ] || fail "\"$1\" stayed open"
    kill -0 $pid 2>/dev/null || fail "install ended in \"$1\""
    sleep 0.05
  done
}

click 'Setup Welcome' 107 246
click 'Setup Directories' 113 193
click 'Setup Group' 65 229
if command -v import >/dev/null 2>&1; then import -window root "$out/final.png" 2>/dev/null; fi
click 'Setup Done' 197 246
await_exit $pid 1200 "install did not end"
trap - EXIT
wait $pid

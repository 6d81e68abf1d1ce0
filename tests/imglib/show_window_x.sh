#!/bin/sh
# Shows a picture with `pdtool picture show` on the X display this runs in (started by
# xvfb-run), takes a screenshot of the X screen as OUT/screen.png, then presses Escape in the
# picture window, which must close it and end pdtool. Usage: show_window_x.sh PDTOOL PICTURE OUT
pdtool=$1
picture=$2
out=$3
ORVANE_DISPLAY=sdl "$pdtool" picture show "$picture" --options 1 >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "show_window_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"

# The window's title is the picture's path.
win=$(timeout 10 xdotool search --sync --onlyvisible --name "$(basename "$picture")" | head -1)
[ -n "$win" ] || fail "no picture window"
# Up to 5 s for the first paint: the screenshot must not show the window before it.
i=0
until import -window root "$out/screen.png" 2>/dev/null && [ -s "$out/screen.png" ]; do
  i=$((i + 1)); [ $i -le 50 ] || fail "no screenshot"
  sleep 0.1
done
sleep 0.5
import -window root "$out/screen.png" || fail "no screenshot"
xdotool getwindowgeometry "$win" >"$out/geometry.txt"
# Into the client area (below the caption), where the keys go to the picture window.
xdotool mousemove --sync --window "$win" 40 60 key Escape
await_exit $pid 200 "Escape did not close the picture window"
trap - EXIT
wait $pid

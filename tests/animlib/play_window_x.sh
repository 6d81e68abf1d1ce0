#!/bin/sh
# Plays a film with `pdtool film play` on the X display this runs in (started by xvfb-run): a
# screenshot of the X screen while it plays (OUT/playing.png), Space, two screenshots a while
# apart that must be equal (OUT/paused1.png, OUT/paused2.png), then Escape, which must close the
# window and end pdtool. Usage: play_window_x.sh PDTOOL FILM OUT
pdtool=$1
film=$2
out=$3
ORVANE_DISPLAY=sdl "$pdtool" film play "$film" --options 9 >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "play_window_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"

# The window's title is the film's lower-cased path.
win=$(timeout 10 xdotool search --sync --onlyvisible --name "$(basename "$film" | tr 'A-Z' 'a-z')" | head -1)
[ -n "$win" ] || fail "no play window"
sleep 1
import -window root "$out/playing.png" || fail "no screenshot"
xdotool getwindowgeometry "$win" >"$out/geometry.txt"
xdotool mousemove --sync --window "$win" 20 40 key space
sleep 0.5
import -window root "$out/paused1.png" || fail "no screenshot"
sleep 0.7
import -window root "$out/paused2.png" || fail "no screenshot"
xdotool key Escape
await_exit $pid 200 "Escape did not close the play window"
trap - EXIT
wait $pid

#!/bin/sh
# Plays a film with `pdtool film play` on the X display this runs in (started by xvfb-run), then
# ends that display's X server while the film plays, as a logout would; pdtool's exit status goes
# to OUT/status.txt. Usage: display_lost_x.sh PDTOOL FILM OUT
pdtool=$1
film=$2
out=$3
ORVANE_DISPLAY=sdl "$pdtool" film play "$film" --options 9 >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "display_lost_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"

win=$(timeout 10 xdotool search --sync --onlyvisible --name "$(basename "$film" | tr 'A-Z' 'a-z')" | head -1)
[ -n "$win" ] || fail "no play window"
sleep 0.5
pkill -f "Xvfb $DISPLAY( |\$)" || fail "no X server to end for $DISPLAY"
await_exit $pid 200 "pdtool did not end after its display went away"
trap - EXIT
wait $pid
echo $? >"$out/status.txt"

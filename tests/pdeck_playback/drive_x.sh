#!/bin/sh
# Plays a song in pdeck on the X display this runs in (started by xvfb-run), driven by xdotool:
# the panel before (OUT/before.png), F5 and a while later (OUT/playing.png), F8 for the next
# time mode (OUT/mode.png), the end of the song (OUT/ended.png), then Alt+X. The window's place
# goes to OUT/geometry.txt. Usage: drive_x.sh PDECK SONG OUT
pdeck=$1
song=$2
out=$3
ORVANE_DISPLAY=sdl ORVANE_WINDOWS_DIR="$out" ORVANE_MIDI_OUT="log:$out/midi.log" "$pdeck" "$song" \
  >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
shot() { import -window root "$out/$1" || fail "no screenshot $1"; }

main=$(timeout 60 xdotool search --sync --onlyvisible --name "$(basename "$song")" | head -1)
[ -n "$main" ] || fail "no pdeck window"
xdotool getwindowgeometry "$main" >"$out/geometry.txt"
# The first poll of the panel comes 900 ms after the start.
sleep 1.5
shot before.png
xdotool mousemove --sync --window "$main" 100 60 key F5
sleep 2.3
shot playing.png
xdotool key F8
sleep 0.5
shot mode.png
# The song lasts 4 s; the poll after its end shows the stop.
sleep 3
shot ended.png
xdotool key alt+x
await_exit $pid 400 "pdeck did not end"
trap - EXIT
wait $pid

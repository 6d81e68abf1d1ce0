#!/bin/sh
# Drives pdeck on the X display this runs in (started by xvfb-run) with xdotool: a right click on
# the panel opens the popup, Help > About opens the About box (Escape closes it), Alt+X ends the
# program, which writes its configuration into OUT. Usage: drive_x.sh PDECK OUT
pdeck=$1
out=$2
ORVANE_DISPLAY=sdl ORVANE_WINDOWS_DIR="$out" "$pdeck" >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }

main=$(window 'Orvane PlayDeck Light') ; [ -n "$main" ] || fail "no pdeck window"
xdotool mousemove --sync --window "$main" 60 80 click 3
# The popup: Help is the fourth entry; its last item is About.
xdotool key --delay 50 Down Down Down Down Right Down Down Down Return
about=$(window 'About Orvane PlayDeck') ; [ -n "$about" ] || fail "no About box"
if command -v import >/dev/null 2>&1; then import -window root "$out/about.png" 2>/dev/null; fi
xdotool mousemove --sync --window "$about" 20 20 key Escape
xdotool mousemove --sync --window "$main" 100 60 key alt+x
polls=1200
i=0
while kill -0 $pid 2>/dev/null; do
  i=$((i + 1)); [ $i -le $polls ] || fail "pdeck did not end"
  sleep 0.05
done
trap - EXIT
wait $pid

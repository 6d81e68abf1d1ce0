#!/bin/sh
# Drives pdeck on the X display this runs in (started by xvfb-run) with xdotool through the Edit
# Program dialog and its file dialog: F4, All, Save, a typed name and Enter, OK, Alt+X. The
# program's drive D: and Windows directory are DIR (with MUSIC\ and PROGS\ in it); the points
# clicked are those of the controls on a 1024 x 768 screen. Usage: drive_x.sh PDECK DIR
pdeck=$1
dir=$2
ORVANE_DISPLAY=sdl ORVANE_DRIVES="C=/,D=$dir" ORVANE_WINDOWS_DIR="$dir" "$pdeck" >"$dir/stdout.txt" 2>"$dir/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }
gone() {
  i=0
  while [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; do
    i=$((i + 1)); [ $i -le 1200 ] || fail "\"$1\" stayed"
    sleep 0.05
  done
}
click() { xdotool mousemove --sync "$1" "$2" click 1; sleep 0.2; }

# The host windows may be made again while the program sets itself up, so events go to screen
# points and the focus, never to a window id found earlier.
[ -n "$(window 'Orvane PlayDeck Light')" ] || fail "no pdeck window"
sleep 0.5
click 100 60
xdotool key F4
[ -n "$(window 'Edit Program')" ] || fail "no Edit Program dialog"
click 525 357                       # All
click 838 425                       # Speichern (Save)
[ -n "$(window 'Save Program')" ] || fail "no Save Program dialog"
if command -v import >/dev/null 2>&1; then import -window root "$dir/save.png" 2>/dev/null; fi
xdotool type --delay 50 xprog
xdotool key Return
gone 'Save Program'
click 838 233                       # OK
gone 'Edit Program'
click 100 60
xdotool key alt+x
await_exit $pid 1200 "pdeck did not end"
trap - EXIT
wait $pid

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
. "$(dirname "$0")/../support/x_journey.sh"
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }

polls=1200
# Waits until the command $1 succeeds.
wait_until() {
  i=0
  until eval "$1"; do
    i=$((i + 1)); [ $i -le $polls ] || fail "timed out waiting for: $1"
    kill -0 $pid 2>/dev/null || fail "pdeck ended while waiting for: $1"
    sleep 0.05
  done
}
visible_windows() { xdotool search --onlyvisible --name '.*' 2>/dev/null | wc -l; }

main=$(window 'Orvane PlayDeck Light') ; [ -n "$main" ] || fail "no pdeck window"
before=$(visible_windows)
xdotool mousemove --sync --window "$main" 60 80 click 3
# The popup is a window of its own: the keys go to it once it is there.
wait_until '[ "$(visible_windows)" -gt "$before" ]'
# The popup: Help is the fourth entry; its last item is About.
xdotool key --delay 50 Down Down Down Down Right Down Down Down Return
about=$(window 'About Orvane PlayDeck') ; [ -n "$about" ] || fail "no About box"
if command -v import >/dev/null 2>&1; then import -window root "$out/about.png" 2>/dev/null; fi
xdotool mousemove --sync --window "$about" 20 20 key Escape
wait_until '[ -z "$(xdotool search --onlyvisible --name "About Orvane PlayDeck" 2>/dev/null)" ]'
xdotool mousemove --sync --window "$main" 100 60 key alt+x
await_exit $pid $polls "pdeck did not end"
trap - EXIT
wait $pid

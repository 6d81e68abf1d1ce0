#!/bin/sh
# Drives the gallery on the X display this runs in (started by xvfb-run) with xdotool:
# Button1, the message box button (answered with Enter), Dialog > Controls... (closed with
# Escape), then File > Exit. The gallery's stdout goes to OUT/events.txt, its screenshot at
# close to OUT/screen.png. Usage: drive_x.sh GALLERY OUT
gallery=$1
out=$2
ORVANE_DISPLAY=sdl "$gallery" --print-layout --screenshot-on-exit "$out/screen.png" >"$out/events.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
# Every step waits for what the gallery reports or xdotool sees, never for a time; the bound (in
# polls of 50 ms) only ends a run that went wrong, and is wide for the sanitizer builds.
polls=1200
# Waits until the gallery has printed a line matching $1.
wait_for() {
  i=0
  until grep -q "$1" "$out/events.txt"; do
    i=$((i + 1)); [ $i -le $polls ] || fail "no '$1' in the gallery's output"
    kill -0 $pid 2>/dev/null || fail "the gallery ended before '$1'"
    sleep 0.05
  done
}
# The point NAME from the gallery's layout lines, relative to its main window.
at() { grep "^where: $1 " "$out/events.txt" | sed 's/^where: .* \([0-9-]*\) \([0-9-]*\)$/\1 \2/'; }
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }
click_in() { xdotool mousemove --sync --window "$1" $2 click 1; }

wait_for '^ready:'
main=$(window 'Orvane Gallery') ; [ -n "$main" ] || fail "no gallery window"

click_in "$main" "$(at Button1)"
wait_for '^clicked: Button1'

click_in "$main" "$(at MessageButton)"
box=$(window 'Gallery Message') ; [ -n "$box" ] || fail "no message box window"
xdotool mousemove --sync --window "$box" 20 20 key Return
wait_for '^messagebox:'

click_in "$main" "$(at menu:Dialog)"
wait_for '^popup: Dialog'
click_in "$main" "$(at item:Controls...)"
wait_for '^dialog: shown'
dialog=$(window 'Gallery Controls') ; [ -n "$dialog" ] || fail "no dialog window"
xdotool mousemove --sync --window "$dialog" 20 20 key Escape
wait_for '^dialog: ended'

click_in "$main" "$(at menu:File)"
wait_for '^popup: File'
click_in "$main" "$(at item:Exit)"
i=0
while kill -0 $pid 2>/dev/null; do
  i=$((i + 1)); [ $i -le $polls ] || fail "the gallery did not close"
  sleep 0.05
done
trap - EXIT
wait $pid

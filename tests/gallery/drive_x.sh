#!/bin/sh
# Drives the gallery on the X display this runs in (started by xvfb-run) with xdotool: Button1;
# the message box, with a click on Button1 and a window manager's close of the main window under
# it, answered with Enter; Alt+H then Enter for About; Dialog > Controls... closed with Escape;
# the X server's picture of the screen; File > Exit. Then a second gallery, ended by SIGTERM.
# The gallery's stdout goes to OUT/events.txt, the X picture to OUT/xscreen.png, the second
# gallery's to OUT/term-events.txt. Usage: drive_x.sh GALLERY WM_CLOSE OUT
gallery=$1
wm_close=$2
out=$3
ORVANE_DISPLAY=sdl "$gallery" --print-layout >"$out/events.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
# Every step waits for what the gallery reports or xdotool sees, never for a time; the bound (in
# polls of 50 ms) only ends a run that went wrong, and is wide for the sanitizer builds.
polls=1200
# Waits until the gallery has printed a line matching $1 ($2 times, default once).
wait_for() {
  i=0
  until [ "$(grep -c "$1" "$out/events.txt")" -ge "${2:-1}" ]; do
    i=$((i + 1)); [ $i -le $polls ] || fail "no '$1' in the gallery's output"
    kill -0 $pid 2>/dev/null || fail "the gallery ended before '$1'"
    sleep 0.05
  done
}
# The point NAME from the gallery's layout lines, relative to its main window.
at() { grep "^where: $1 " "$out/events.txt" | sed 's/^where: .* \([0-9-]*\) \([0-9-]*\)$/\1 \2/'; }
window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }
click_in() { xdotool mousemove --sync --window "$1" $2 click 1; }
# The X server's colour at a screen point of a picture, as RRGGBB.
colour_at() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }

wait_for '^ready:'
main=$(window 'Orvane Gallery') ; [ -n "$main" ] || fail "no gallery window"

click_in "$main" "$(at Button1)"
wait_for '^clicked: Button1'

# Under the modal box the main window takes no click and no window manager's close.
click_in "$main" "$(at MessageButton)"
box=$(window 'Gallery Message') ; [ -n "$box" ] || fail "no message box window"
click_in "$main" "$(at Button1)"
"$wm_close" "$main" || fail "wm_close failed"
xdotool mousemove --sync --window "$box" 20 20 key Return
wait_for '^messagebox:'

# Alt held down while H is pressed, as a keyboard does it.
xdotool keydown alt key h keyup alt
wait_for '^popup: Help'
xdotool key Return
wait_for '^menu: About'
about=$(window 'About Gallery') ; [ -n "$about" ] || fail "no About box"
xdotool mousemove --sync --window "$about" 20 20 key Return
# Until the box has gone the main window is disabled and rightly takes no click.
i=0
while xdotool search --onlyvisible --name 'About Gallery' >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -le $polls ] || fail "the About box did not close"
  sleep 0.05
done

click_in "$main" "$(at menu:Dialog)"
wait_for '^popup: Dialog'
click_in "$main" "$(at item:Controls...)"
wait_for '^dialog: shown'
dialog=$(window 'Gallery Controls') ; [ -n "$dialog" ] || fail "no dialog window"
xdotool mousemove --sync --window "$dialog" 20 20 key Escape
wait_for '^dialog: ended'

# The X server's picture, once it shows the main window active again (caption left of the title).
i=0
until import -window root "$out/xscreen.png" && [ "$(colour_at "$out/xscreen.png" 56 28)" = 000080 ]; do
  i=$((i + 1)); [ $i -le $polls ] || fail "the X screen never showed the main window active"
  sleep 0.05
done

click_in "$main" "$(at menu:File)"
wait_for '^popup: File'
click_in "$main" "$(at item:Exit)"
await_exit $pid $polls "the gallery did not close"
wait $pid || fail "the gallery failed"

# SIGTERM ends a gallery within a second (20 polls of 50 ms).
ORVANE_DISPLAY=sdl "$gallery" >"$out/term-events.txt" 2>"$out/term-stderr.txt" &
pid=$!
i=0
until grep -q '^ready:' "$out/term-events.txt"; do
  i=$((i + 1)); [ $i -le $polls ] || fail "the second gallery never became ready"
  sleep 0.05
done
kill -TERM $pid
await_exit $pid 20 "the gallery was still running a second after SIGTERM"
trap - EXIT
wait $pid || fail "the gallery failed after SIGTERM"

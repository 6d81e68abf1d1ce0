#!/bin/sh
# Drives pdtool's help viewer on the X display this runs in (started by xvfb-run) with xdotool:
# opens FILE on context 1, Tab and Enter follow its first jump (to context 20), and the X server's
# picture of the topic pane must come to match the headless viewer's picture of context 20.
# Escape then closes the viewer, and pdtool must end by itself. The X screen ends up in
# OUT/screen.png. Usage: drive_x.sh PDTOOL FILE OUT
pdtool=$1
file=$2
out=$3
# The viewer's topic pane on a 1024x768 screen, below its caption and button bar.
pane=600x460+388+80
"$pdtool" help "$file" --context 20 --screenshot "$out/expected_window.png" || exit 1
convert "$out/expected_window.png" -crop 600x460+20+64 +repage "$out/expected.png" || exit 1

ORVANE_DISPLAY=sdl "$pdtool" help "$file" --context 1 >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
# The bound (in polls of 50 ms) only ends a run that went wrong; wide for the sanitizer builds.
polls=1200

viewer=$(timeout 60 xdotool search --sync --onlyvisible --name 'Deck Help' | head -1)
[ -n "$viewer" ] || fail "no help viewer window"
xdotool windowfocus --sync "$viewer"
xdotool key Tab Return
i=0
until import -window root -crop $pane +repage "$out/pane.png" 2>/dev/null &&
      [ "$(compare -metric AE "$out/pane.png" "$out/expected.png" null: 2>&1)" = "0" ]; do
  i=$((i + 1)); [ $i -le $polls ] || fail "the pane never showed context 20"
  kill -0 $pid 2>/dev/null || fail "pdtool ended early"
  sleep 0.05
done
import -window root "$out/screen.png"
xdotool key Escape
await_exit $pid $polls "pdtool did not end when the viewer closed"
trap - EXIT
wait $pid

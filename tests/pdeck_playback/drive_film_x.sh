#!/bin/sh
# PDECK with a film on the X display this runs in (started by xvfb-run), driven by xdotool: the
# About box from the logo key, two shots of it that differ in its film (OUT/about-1.png,
# about-2.png), Escape; then F5 on the film opened from the command line and two shots of its
# window that differ in its frame (OUT/film-1.png, film-2.png); then Alt+X. Waits for windows by
# name and retries the second shot until it differs, within a time limit, so that a loaded
# machine only makes it slower.
# Usage: drive_film_x.sh PDECK FILM OUT (OUT holds pdeck.ini)
pdeck=$1
film=$2
out=$3
ORVANE_DISPLAY=sdl ORVANE_WINDOWS_DIR="$out" ORVANE_MIDI_OUT="log:$out/midi.log" "$pdeck" "$film" \
  >"$out/stdout.txt" 2>"$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT

fail() { echo "drive_film_x: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/x_journey.sh"
find_window() { timeout 60 xdotool search --sync --onlyvisible --name "$1" | head -1; }
shot() { import -window "$1" "$out/$2" || fail "no screenshot $2"; }
# moves WINDOW NAME W H: shots of WINDOW as NAME-1.png and NAME-2.png; the second is taken again until it differs from
# the first within a box of at most W x H; a bigger change (the window still being painted) makes
# it the first.
moves() {
  shot "$1" "$2-1.png"
  i=0
  while :; do
    sleep 0.2
    shot "$1" "$2-2.png"
    # compare ends with 1 for pictures that differ, 2 when it cannot compare them.
    compare -metric AE "$out/$2-1.png" "$out/$2-2.png" null: >/dev/null 2>&1
    case $? in
      1)
        box=$(convert "$out/$2-1.png" "$out/$2-2.png" -compose difference -composite -trim -format '%w %h' info:)
        [ "${box% *}" -le "$3" ] && [ "${box#* }" -le "$4" ] && return
        mv "$out/$2-2.png" "$out/$2-1.png"
        ;;
      2) fail "cannot compare the shots of $2" ;;
    esac
    i=$((i + 1)); [ $i -le 150 ] || fail "$2 does not move"
  done
}

main=$(find_window "^$(basename "$film")\$")
[ -n "$main" ] || fail "no pdeck window"
# The logo key, in the panel's lower right, opens the About box.
xdotool mousemove --sync --window "$main" 260 204 click 1
about=$(find_window "^About Orvane PlayDeck\$")
[ -n "$about" ] || fail "no About box"
moves "$about" about 320 160
xdotool mousemove --sync --window "$about" 20 40 key Escape
i=0
while xdotool search --onlyvisible --name "^About Orvane PlayDeck\$" >/dev/null; do
  i=$((i + 1)); [ $i -le 200 ] || fail "the About box stays"
  sleep 0.05
done

# The film's own window is named after its full path.
player=$(find_window "\\\\$(basename "$film")\$")
[ -n "$player" ] || fail "no film window"
xdotool mousemove --sync --window "$main" 100 60 key F5
moves "$player" film 320 200
xdotool mousemove --sync --window "$main" 100 60 key alt+x
await_exit $pid 400 "pdeck did not end"
trap - EXIT
wait $pid

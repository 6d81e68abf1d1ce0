#!/bin/sh
# The main job on the embedded defaults: PDECK plays a program of media the build made itself
# (the demo song through the wavetable synthesis, the demo film, a picture and a wave) and takes
# a screenshot of each. With a display it plays in a window on the real clock and the user takes
# over at the end; without one it runs headless on the manual clock and also writes what it
# played into a wave capture.
#   scripts/demo.sh BUILD_DIR
set -eu
build=${1:-build/release}
bin=$build/bin
out=$build/demo
mkdir -p "$out"
rm -f "$out"/*.png "$out/demo.wav" "$out/boxes.txt"
absolute() { printf '%s/%s\n' "$(cd "$(dirname "$1")" && pwd)" "$(basename "$1")"; }
out=$(absolute "$out")

film=$bin/DEMO.FLM
[ -f "$film" ] || film=$bin/DEMO.FLC
"$bin/demomedia" --program "$out/DEMO.PGM" "$(absolute "$bin/DEMO.MID")" "$(absolute "$film")" \
  "$(absolute "$bin/DEMO.BMP")" "$(absolute "$bin/DEMO.WAV")"

# PDECK's settings for the demo: the panel right of where the film and picture windows open,
# songs through the synthesis (its wavetable lies beside the song),
# at 22050 Hz 16 bits like the wave, and a picture on show for 3 s.
cat >"$out/pdeck.ini" <<INI
[WINDOW]
LEFT=400
TOP=60
RIGHT=716
BOTTOM=401
SHOWCMD=NORMAL
[DESKTOP]
MIDIMODE=1
[WAVETABLE]
WAVESAMPLERATE=22050
WAVEBITS=16
WAVECHANNELS=16
WAVEMEMORY=8192
[PICTURE]
PICTURETIME=3000
INI

# When each medium is on show, from the lengths the tools report (milliseconds).
song_ms=$("$bin/pdtool" song info "$bin/DEMO.MID" | sed -n 's/.*, \([0-9]*\):\([0-9]*\)\.\([0-9]*\) (by the tempo map).*/\1 \2 \3/p' |
  awk '{ print ($1 * 60 + $2) * 1000 + $3 * 10 }')
# The demo film (tools/demofilms/main.cpp) has faded out and ended 12 s in; from 8.5 s to 9.5 s
# it holds still on its ball, between transitions.
film_ms=12500
film_shot_ms=9000
if [ "$film" = "$bin/DEMO.FLC" ]; then
  film_ms=$("$bin/pdtool" flic info "$film" | awk '/^frames:/ { f = $2 } /^frame period:/ { p = $3 } END { print f * p }')
  film_shot_ms=$((film_ms / 2))
fi
wave_ms=$("$bin/pdtool" wave info "$bin/DEMO.WAV" | sed -n 's/.*(\([0-9]*\)\.\([0-9]*\) s).*/\1\2/p')
cat >"$out/demo.script" <<SCRIPT
boxes $out/boxes.txt
wait 5000
screenshot $out/1-song.png
wait $((song_ms + film_shot_ms - 5000))
screenshot $out/2-film.png
wait $((film_ms - film_shot_ms + 1500))
screenshot $out/3-picture.png
wait $((1500 + wave_ms / 2))
screenshot $out/4-wave.png
wait $((wave_ms / 2 + 1500))
windows $out/windows.txt
SCRIPT

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "PDECK plays the demo program in a window; close it with its POWER key or Alt+X."
  ORVANE_WINDOWS_DIR="$out" "$bin/pdeck" --script "$out/demo.script" "$out/DEMO.PGM"
  echo "Screenshots of each medium: $out/1-song.png .. $out/4-wave.png"
else
  echo "quit" >>"$out/demo.script"
  echo "No display: PDECK plays the demo program headless on the manual clock."
  ORVANE_WINDOWS_DIR="$out" ORVANE_WAVE_OUT="capture:$out/demo.wav" \
    "$bin/pdeck" --headless --manual-clock --script "$out/demo.script" "$out/DEMO.PGM"
  echo "Screenshots of each medium: $out/1-song.png .. $out/4-wave.png"
  echo "What it played: $out/demo.wav"
fi
if [ -s "$out/boxes.txt" ]; then
  echo "PDECK showed these messages:" >&2
  cat "$out/boxes.txt" >&2
  exit 1
fi

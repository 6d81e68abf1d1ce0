#!/bin/sh
# The main job on the embedded defaults: renders the bundled demo song with the default
# wavetable (both made by the build) into a WAV file, says where it is, and plays the song through
# the synthesis when the machine has an audio device.
#   scripts/demo.sh BUILD_DIR
set -eu
build=${1:-build/release}
bin=$build/bin
out=$build/demo
mkdir -p "$out"
"$bin/pdtool" song render "$bin/DEMO.MID" -o "$out/demo.wav" --wavetable "$bin/GENMIDI.WTB" \
  --rate 22050 --bits 16 --voices 16 --buffer 8192
echo "The demo song, rendered with the default wavetable: $out/demo.wav"
echo "The demo film, compiled by flmc during the build: $bin/DEMO.FLM (pdtool film play $bin/DEMO.FLM --options 17 shows it with its song)"

# An audio device: a sound server of the session, or a sound card; an explicit wave output
# setting of the platform wins.
has_audio() {
  [ -n "${ORVANE_WAVE_OUT:-}" ] && return 0
  [ -n "${PULSE_SERVER:-}" ] && return 0
  runtime=${XDG_RUNTIME_DIR:-}
  if [ -n "$runtime" ] && { [ -S "$runtime/pulse/native" ] || [ -S "$runtime/pipewire-0" ]; }; then return 0; fi
  [ -r /proc/asound/cards ] && ! grep -q "no soundcards" /proc/asound/cards && [ -s /proc/asound/cards ] && return 0
  return 1
}
if has_audio; then
  echo "Playing it (Ctrl-C stops)..."
  "$bin/pdtool" song play "$bin/DEMO.MID" --synth --wavetable "$bin/GENMIDI.WTB" --rate 22050 --bits 16 --voices 16 \
    --buffer 8192 || true
else
  echo "No audio device found: not playing it."
fi

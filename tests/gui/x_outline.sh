#!/bin/sh
# Runs x_outline in the X server this runs in (started by xvfb-run) and checks the X server's
# picture: the outline's edges show while it is drawn, and the bare desktop after it is drawn
# again. Usage: x_outline.sh PROGRAM OUT
program=$1
out=$2
mkfifo "$out/in"
ORVANE_DISPLAY=sdl "$program" <"$out/in" >"$out/said.txt" 2>"$out/stderr.txt" &
pid=$!
exec 3>"$out/in"
fail() { echo "x_outline: $*" >&2; cat "$out/stderr.txt" >&2; kill $pid 2>/dev/null; exit 1; }
# Waits (polls of 50 ms, bounded for the sanitizer builds) for the program to say $1.
wait_for() {
  i=0
  until grep -q "^$1" "$out/said.txt"; do
    i=$((i + 1)); [ $i -le 1200 ] || fail "the program never said '$1'"
    kill -0 $pid 2>/dev/null || fail "the program ended before '$1'"
    sleep 0.05
  done
}
colour_at() { convert "$1" -format "%[hex:p{$2,$3}]" info: 2>/dev/null | cut -c1-6; }

wait_for drawn
import -window root "$out/drawn.png" || fail "import failed"
echo >&3
wait_for erased
import -window root "$out/erased.png" || fail "import failed"
echo >&3
exec 3>&-
wait $pid || fail "the program failed"
# The top edge, the left edge and the inside of the rectangle (400, 300)-(600, 450).
inside=$(colour_at "$out/drawn.png" 500 375)
[ "$(colour_at "$out/drawn.png" 500 300)" != "$inside" ] || fail "no top edge on the X screen"
[ "$(colour_at "$out/drawn.png" 400 375)" != "$inside" ] || fail "no left edge on the X screen"
[ "$(colour_at "$out/erased.png" 500 300)" = "$inside" ] || fail "the top edge stayed after the second drawing"
[ "$(colour_at "$out/erased.png" 599 375)" = "$inside" ] || fail "the right edge stayed after the second drawing"
echo "x_outline: ok"

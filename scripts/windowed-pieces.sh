#!/usr/bin/env bash
# Plays the slider and character levels in a real window with the mouse, as a new player would:
# on Level16 a click switches the emitter on and a mouse swipe up moves the slider; on Level17 the
# mouse drags the red character onto the free spot. Each run's trace must show the slide (or the
# lift and the drop on the spot) and the totem reaching stage 3. Screenshots go to --shots DIR.
#
#   scripts/windowed-pieces.sh [--rondo PATH] [--shots DIR]
#
# Needs xdotool; without a display it starts Xvfb (Debian's xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
rondo=./build/release/app/rondo
shots=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rondo) rondo="$2"; shift 2 ;;
    --shots) shots="$2"; shift 2 ;;
    *) echo "usage: $0 [--rondo PATH] [--shots DIR]" >&2; exit 2 ;;
  esac
done
command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 2; }
source scripts/lib/window.sh

# World point of a 4 x 4 level (its view: centre (2, 1.4), 4.1 units to the top edge) to
# window pixels.
px() {
  python3 -c "import sys; w, h, x, y = map(float, sys.argv[1:]); u = h / 8.2; print(round(w / 2 + (x - 2) * u), round(h / 2 - (y - 1.4) * u))" \
    "$width" "$height" "$1" "$2"
}
# Moves the mouse with the button down from one world point to another in small steps.
swipe() {  # swipe X0 Y0 X1 Y1
  read -r ax ay < <(px "$1" "$2")
  read -r bx by < <(px "$3" "$4")
  xdotool mousemove --window "$win" "$ax" "$ay" mousedown 1
  for i in $(seq 1 12); do
    xdotool mousemove --window "$win" $((ax + (bx - ax) * i / 12)) $((ay + (by - ay) * i / 12))
    sleep 0.03
  done
  xdotool mouseup 1
}
click() {  # click X Y
  read -r cx cy < <(px "$1" "$2")
  xdotool mousemove --window "$win" "$cx" "$cy" click 1
}

# The X screen as a PNG (xwd's 32-bit ZPixmap dump, written out with Python's zlib).
shot() {  # shot FILE
  xwd -root -silent | python3 -c '
import struct, sys, zlib
d = sys.stdin.buffer.read()
h = struct.unpack(">25I", d[:100])
size, w, hgt, bpl, ncolors, order = h[0], h[4], h[5], h[12], h[19], h[7]
px = d[size + ncolors * 12:]
rows = []
for y in range(hgt):
    line = px[y * bpl:y * bpl + w * 4]
    rgb = bytearray()
    for x in range(w):
        b, g, r = (line[4 * x], line[4 * x + 1], line[4 * x + 2]) if order == 0 else (line[4 * x + 3], line[4 * x + 2], line[4 * x + 1])
        rgb += bytes((r, g, b))
    rows.append(b"\0" + bytes(rgb))
def chunk(t, b): return struct.pack(">I", len(b)) + t + b + struct.pack(">I", zlib.crc32(t + b))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, hgt, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)' "$1"
}

play() {  # play LEVEL: runs the level for 12 s in a window while the mouse makes the moves
  local level="$1"
  (
    win=$(xdotool search --sync --onlyvisible --name . | head -1)
    read -r width height < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, g, "x"); print g[1], g[2] }')
    sleep 3  # the level slides in
    "moves_$level"
    sleep 1
    [ -z "$shots" ] || { mkdir -p "$shots"; shot "$shots/$level-moved.png"; }
    sleep 5
    [ -z "$shots" ] || shot "$shots/$level-solved.png"
  ) &
  local mover=$!
  # SIGINT is the window's close: the trace is flushed every frame.
  timeout -s INT 12 "$rondo" --scene "$level" --data-dir "$tmp/data-$level" --trace "$tmp/$level.jsonl" \
    2>"$tmp/$level.log" || true
  wait "$mover"
}
moves_Level16() {
  click 1 0.5                 # the emitter on
  sleep 0.5
  swipe 2.5 0.5 2.5 1.5       # the slider up its rail
}
moves_Level17() {
  click 1 0.5
  sleep 0.5
  swipe 0.45 3.55 2.45 2.55   # the character onto the free spot
}

fail() { echo "FAIL ($1): $2"; cat "$tmp/$1.log"; exit 1; }
play Level16
grep -q '"kind":"slider".*"event":"slide"' "$tmp/Level16.jsonl" || fail Level16 "the swipe moved no slider"
grep -q '"kind":"slider".*"event":"arrive","cell":\[2,2\]' "$tmp/Level16.jsonl" || fail Level16 "the slider did not reach the top of its rail"
grep -q '"kind":"totem","stage":3' "$tmp/Level16.jsonl" || fail Level16 "the totem never reached stage 3"
echo "Level16: a mouse swipe moved the slider up its rail; stage 3"
play Level17
grep -q '"kind":"character".*"event":"lift"' "$tmp/Level17.jsonl" || fail Level17 "the press lifted no character"
grep -q '"kind":"character".*"event":"drop","spot":"Spot 2 2"' "$tmp/Level17.jsonl" || fail Level17 "the character was not dropped on the free spot"
grep -q '"kind":"totem","stage":3' "$tmp/Level17.jsonl" || fail Level17 "the totem never reached stage 3"
echo "Level17: a mouse drag put the character on the spot; stage 3"

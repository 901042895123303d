#!/usr/bin/env bash
# The headless runner's audio: an authored source that plays on start is heard from the first
# frame, --wav holds exactly the frames of the run (800 per frame at 60 fps), the trace names the
# voice and its frame, and two runs write identical audio.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/content/scenes" "$tmp/content/audio/notes"
cp "$src/content/project.json" "$tmp/content/"
cp "$src/content/audio/Main.mixer.json" "$tmp/content/audio/"
cp "$src/content/audio/notes/marimba_C4.ogg" "$src/content/audio/loops/groove_2bars.ogg" "$tmp/content/audio/notes/"
echo '{"scenes": ["scenes/Sound.scene.json"]}' > "$tmp/content/build.json"
cat > "$tmp/content/scenes/Sound.scene.json" <<'JSON'
{"objects": [
  {"id": 1, "name": "Note", "components": [{"type": "AudioSource", "clip": "audio/notes/marimba_C4.ogg",
    "volume": 1, "loop": false, "playOnAwake": true, "output": "audio/Main.mixer.json#Effects"}]},
  {"id": 2, "name": "Groove", "components": [{"type": "AudioSource", "clip": "audio/notes/groove_2bars.ogg",
    "volume": 0.5, "loop": true, "playOnAwake": true, "output": "audio/Main.mixer.json#Music"}]}
]}
JSON

run() {
  "$rondo" --headless --seconds 2.5 --content "$tmp/content" --data-dir "$tmp/data" \
    --wav "$tmp/$1.wav" --trace "$tmp/$1.jsonl"
}
run a
run b
cmp "$tmp/a.wav" "$tmp/b.wav"

# 16-bit stereo: 4 bytes a frame after the 44-byte header; 2.5 s at 48 kHz is 150 frames of 800.
size=$(stat -c %s "$tmp/a.wav")
expected=$((44 + 120000 * 4))
if [ "$size" -ne "$expected" ]; then echo "WAV has $size bytes, expected $expected"; exit 1; fi

grep -q '"kind":"voice","clip":"marimba_C4","source":"Note","frame":0,"dsp":0.0' "$tmp/a.jsonl" ||
  { echo "no voice record for the note at frame 0:"; cat "$tmp/a.jsonl"; exit 1; }
grep -q '"kind":"voice","clip":"groove_2bars","source":"Groove","frame":0' "$tmp/a.jsonl"

# Silence would be all zero bytes after the header.
if cmp -s <(tail -c +45 "$tmp/a.wav" | head -c 4800) <(head -c 4800 /dev/zero); then
  echo "the first frames of the WAV are silent"; exit 1
fi
echo "headless audio is exact and repeatable"

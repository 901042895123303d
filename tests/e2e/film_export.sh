#!/usr/bin/env bash
# A solve exported as a film, headless and small: Level16 played by its committed solution.
#  - the film (WebM: VP9 and Opus) lasts from the start to the totem's top stage and two bars
#    more, as long as the headless WAV of the same run;
#  - its sound is that WAV within the encoder's loss: the signal-to-noise ratio of the decoded
#    Opus against the WAV, sample by sample, is measured and must be 20 dB or more;
#  - its pictures at three instants match the run's screenshots at those instants (PSNR of
#    30 dB or more);
#  - a solve that does not solve the level writes no film and says so.
set -euo pipefail
rondo="$1"
src="$2"
command -v ffmpeg >/dev/null && command -v ffprobe >/dev/null || { echo "SKIP: no ffmpeg"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
demo="$src/content/demos/Level16.input.json"

"$rondo" --headless --export-film Level16 --input "$demo" --out "$tmp/film.webm" \
    --window-size 480x270 --wav "$tmp/run.wav" --trace "$tmp/trace.jsonl" --data-dir "$tmp/data" \
    --screenshot 2:"$tmp/at2.png" --screenshot 5:"$tmp/at5.png" --screenshot 8:"$tmp/at8.png" 2>/dev/null
ls "$tmp" | grep -q '\.part' && { echo "FAIL: a temporary file is left"; exit 1; }
ffprobe -v error -show_entries stream=codec_name,width,height,avg_frame_rate,nb_read_frames -count_frames \
    -of json "$tmp/film.webm" >"$tmp/streams.json"
ffmpeg -v error -i "$tmp/film.webm" -map 0:a -f f32le -ac 2 -ar 48000 "$tmp/film.f32"
for t in 2 5 8; do
    n=$((t * 60 - 1))  # the frame drawn at t s is the film's (60 t)th
    ffmpeg -hide_banner -i "$tmp/film.webm" -i "$tmp/at$t.png" \
        -lavfi "[0:v]select=eq(n\,$n),setpts=PTS-STARTPTS[a];[1:v]format=yuv420p[b];[a][b]psnr" \
        -f null - 2>&1 | grep -o "average:[0-9.inf]*" | cut -d: -f2 >"$tmp/psnr$t.txt"
done

python3 - "$tmp" "$src" <<'PY'
import array, json, math, pathlib, sys, wave
tmp, src = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
streams = {s["codec_name"]: s for s in json.loads((tmp / "streams.json").read_text())["streams"]}
def fail(msg): raise SystemExit("FAIL: " + msg)
if set(streams) != {"vp9", "opus"}: fail(f"streams {sorted(streams)}")
v = streams["vp9"]
if (v["width"], v["height"], v["avg_frame_rate"]) != (480, 270, "60/1"): fail(f"video {v}")
# The run's end: the top stage and two bars of the chapter's tempo.
top = next(r["clock"] for r in map(json.loads, (tmp / "trace.jsonl").read_text().splitlines())
           if r.get("kind") == "totem" and r.get("stage") == 3)
bpm = json.loads((src / "content/levels/chapter4.rhythm.json").read_text())["metronome"]["bpm"]
end = top + 2 * 4 * 60 / bpm
with wave.open(str(tmp / "run.wav")) as w:
    rate, width, frames = w.getframerate(), w.getsampwidth(), w.getnframes()
    raw = w.readframes(frames)
seconds = frames / rate
frames_in_film = int(v["nb_read_frames"])
if abs(frames_in_film - round(end * 60)) > 1: fail(f"{frames_in_film} frames, the run ends at {end:.3f} s")
if abs(frames_in_film / 60 - seconds) > 1 / 60: fail(f"film {frames_in_film / 60:.3f} s, WAV {seconds:.3f} s")
ref = array.array("h" if width == 2 else "f", raw)
scale = 32768.0 if width == 2 else 1.0
got = array.array("f", (tmp / "film.f32").read_bytes())
n = min(len(ref), len(got))
if len(got) < len(ref): fail(f"film sound {len(got)} samples, WAV {len(ref)}")
signal = sum((ref[i] / scale) ** 2 for i in range(n))
noise = sum((ref[i] / scale - got[i]) ** 2 for i in range(n))
snr = 10 * math.log10(signal / noise) if noise else math.inf
if signal == 0 or snr < 20: fail(f"film sound against the WAV: {snr:.1f} dB")
psnr = {t: float((tmp / f"psnr{t}.txt").read_text() or 0) for t in (2, 5, 8)}
if min(psnr.values()) < 30: fail(f"frames against screenshots: {psnr}")
print(f"film: {frames_in_film} frames ({frames_in_film / 60:.3f} s; top stage at {top:.3f} s + two bars = {end:.3f} s; "
      f"WAV {seconds:.3f} s); sound {snr:.1f} dB SNR against the WAV; frames at 2, 5, 8 s: "
      + ", ".join(f"{p:.1f}" for p in psnr.values()) + " dB PSNR against the screenshots")
PY

# A solve that does not solve: no film, one line, exit code 1.
echo '[]' >"$tmp/nothing.json"
set +e
"$rondo" --headless --export-film Level16 --input "$tmp/nothing.json" --out "$tmp/none.webm" \
    --window-size 480x270 --seconds 6 --data-dir "$tmp/data2" 2>"$tmp/err.txt"
rc=$?
set -e
[ "$rc" = 1 ] || { echo "FAIL: an unsolved film exits $rc"; cat "$tmp/err.txt"; exit 1; }
[ ! -e "$tmp/none.webm" ] && ! ls "$tmp" | grep -q '\.part' || { echo "FAIL: an unsolved film left a file"; exit 1; }
grep -q "does not solve Level16" "$tmp/err.txt" || { echo "FAIL: $(cat "$tmp/err.txt")"; exit 1; }
echo "film: an unsolved level writes nothing: $(tail -1 "$tmp/err.txt")"

# The film never replaces its own input.
cp "$demo" "$tmp/solve.json"
set +e
"$rondo" --headless --export-film Level16 --input "$tmp/solve.json" --out "$tmp/solve.json" 2>"$tmp/err.txt"
rc=$?
set -e
[ "$rc" = 2 ] && cmp -s "$demo" "$tmp/solve.json" || { echo "FAIL: --out over --input: $rc $(cat "$tmp/err.txt")"; exit 1; }
echo "film: $(cat "$tmp/err.txt")"

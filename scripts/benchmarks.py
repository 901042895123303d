#!/usr/bin/env python3
"""Runs the benchmarks and writes docs/benchmarks.md from what they print.

    python3 scripts/benchmarks.py [--build build/release] [--repetitions 5] [--out docs/benchmarks.md]
    python3 scripts/benchmarks.py --program bench_balls    # that program's rows only

Every figure in the page comes from this run: Google Benchmark's JSON output of the programs in
bench/ (median of the repetitions), whole-process runs of the headless game timed here, and, when
Xvfb is installed, a window on a virtual display. Nothing is copied from an earlier run, so a
figure that no longer holds disappears the next time the page is made. Other work on the machine
moves absolute times; the ratios measured side by side in one program hold better.
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Each benchmark program, what it measures, and which of its benchmarks the page lists.
PROGRAMS = [
    ("bench_render_frame", "one drawn frame at 1280 x 720 off screen: 500 sprites, 200 trails of "
     "50 points, 2000 particles, a line of world text and a small UI (`BM_DrawWorld`: the world "
     "alone)"),
    ("bench_render_compare", "the same frame drawn by the engine, by its rasteriser alone from a "
     "list of what the frame draws, and from that list by cairo and by pixman (bilinear "
     "filtering, no anti-aliasing of the trails); a `memset` of the frame for scale"),
    ("bench_headless", "the headless runner in process: Level 1 with its demo taps for 60 s of "
     "game time with `--wav` and `--trace`, and start-up to the end of the first frame (Level 1 "
     "with the decoded clip cache the build writes and, `Level1NoClipCache`, decoding its clips "
     "from their Ogg Vorbis files)"),
    ("bench_engine_frame", "one engine frame of 10 000 objects with an empty `Update`"),
    ("bench_physics_step", "one fixed step: 1000 moving kinematic circles among 200 static boxes, "
     "triggers and callbacks"),
    ("bench_balls", "one fixed step of 500 to 10 000 live balls bouncing in a closed 10 x 10 level"),
    ("bench_pieces", "one frame of 16 sliders going back and forth and a character dragged over "
     "six spots"),
    ("bench_audio_mixer", "mixing voices with the master stage; the master stage alone; a "
     "scheduled play"),
    ("bench_sounds", "a headless frame with 32 notes scheduled; a particle frame with 64 anchors"),
    ("bench_animator", "a frame of animators (3 tracks, an event and a behaviour each)"),
    ("bench_pools", "pool get and put, delayed put and sweep"),
    ("bench_json", "`engine::ParseJsonText` on a list of numbers and on a list of one-key "
     "objects, 100 k to 1 M input events (values, keys, brackets)"),
]


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, text=True, **kw)


def bench(build, program, repetitions):
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        return None
    out = run([path, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
               "--benchmark_report_aggregates_only=true"], cwd=ROOT).stdout
    rows = []
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        counters = {k: v for k, v in b.items() if k not in (
            "name", "family_index", "per_family_instance_index", "run_name", "run_type",
            "repetitions", "threads", "aggregate_name", "aggregate_unit", "iterations",
            "real_time", "cpu_time", "time_unit", "repetition_index")}
        rows.append({"name": b["run_name"], "real": b["real_time"], "cpu": b["cpu_time"],
                     "unit": b["time_unit"], "counters": counters})
    return rows


def fmt(v, digits=3):
    if v is None:
        return "–"
    if isinstance(v, float) and abs(v) >= 1000:
        return f"{v:,.0f}".replace(",", " ")
    return f"{v:.{digits}g}"


def program_section(program, what, rows):
    """The page's lines for one program: what it measures and a row per benchmark."""
    lines = [f"**`{program}`**: {what}.", "",
             "| benchmark | wall | CPU | counters |", "|---|---|---|---|"]
    for r in rows:
        counters = ", ".join(f"{k} {fmt(v)}" for k, v in sorted(r["counters"].items()))
        lines.append(f"| `{r['name']}` | {fmt(r['real'])} {r['unit']} | "
                     f"{fmt(r['cpu'])} {r['unit']} | {counters} |")
    return lines


def measured_alone():
    """The note under a program measured by itself, apart from the rest of the page."""
    return (f"Measured {time.strftime('%Y-%m-%d')} by itself (`--program`), on "
            f"{os.cpu_count()} cores at load average {os.getloadavg()[0]:.0f} while other work "
            "ran: absolute times spread, ratios between its rows hold better.")


def update_programs(path, programs, build, repetitions):
    """Replaces the named programs' sections of the page at `path` with a new run of each."""
    with open(path) as f:
        lines = f.read().split("\n")
    for program in programs:
        what = dict(PROGRAMS).get(program)
        rows = bench(build, program, repetitions) if what else None
        if not rows:
            sys.exit(f"benchmarks.py: no program {program} in {build}/bench (or not on the page's "
                     "list)")
        head = f"**`{program}`**:"
        start = next((i for i, l in enumerate(lines) if l.startswith(head)), None)
        if start is None:
            sys.exit(f"benchmarks.py: {path} has no section for {program}; make the whole page")
        end = start + 2
        while end < len(lines) and lines[end].startswith("|"):
            end += 1
        if end + 1 < len(lines) and lines[end + 1].startswith("Measured ") and "`--program`" in \
                lines[end + 1]:
            end += 2  # the note of an earlier run by itself
        lines[start:end] = program_section(program, what, rows) + ["", measured_alone()]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def whole_process(cmd, runs):
    """Median wall and CPU seconds of `cmd` run `runs` times after one warm-up, and peak KiB."""
    walls, cpus, peak = [], [], 0
    for i in range(runs + 1):
        start = time.perf_counter()
        child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 cwd=ROOT)
        _, status, usage = os.wait4(child.pid, 0)  # this run's own CPU time and peak
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            raise subprocess.CalledProcessError(child.returncode, cmd)
        if i == 0:
            continue
        walls.append(wall)
        cpus.append(usage.ru_utime + usage.ru_stime)
        peak = max(peak, usage.ru_maxrss)
    return statistics.median(walls), statistics.median(cpus), peak


def windowed(rondo, scene, seconds=8):
    """CPU share and resident memory of a window on a virtual display, or None."""
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        return None
    display = f":{random.randint(300, 899)}"
    server = subprocess.Popen([xvfb, display, "-screen", "0", "1920x1080x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    data = tempfile.mkdtemp(prefix="rondo-bench-")
    try:
        time.sleep(1)
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
        game = subprocess.Popen([rondo, "--scene", scene, "--data-dir", data], env=env, cwd=ROOT,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(2)
        ticks = os.sysconf("SC_CLK_TCK")

        def cpu():
            with open(f"/proc/{game.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / ticks

        start, t0 = time.perf_counter(), cpu()
        time.sleep(seconds)
        share = (cpu() - t0) / (time.perf_counter() - start)
        with open(f"/proc/{game.pid}/status") as f:
            rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS"))
        with open(f"/proc/{game.pid}/maps") as f:
            gl = any("dri/" in l or "libGLX_mesa" in l for l in f)
        game.terminate()
        game.wait()
        return share, rss, gl
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "benchmarks.md"))
    parser.add_argument("--program", action="append",
                        help="run only this program and replace its rows in the page (repeatable)")
    args = parser.parse_args()
    rondo = os.path.join(args.build, "app", "rondo")
    if args.program:
        update_programs(args.out, args.program, args.build, args.repetitions)
        return

    results = {}
    for program, _ in PROGRAMS:
        print(f"benchmarks.py: {program}", file=sys.stderr)
        results[program] = bench(args.build, program, args.repetitions)

    lines = ["# Benchmarks", "",
             "<!-- Written by scripts/benchmarks.py from the benchmarks' own output; run it again "
             "rather than editing figures by hand. -->", "",
             "Build with the release preset, then make this page again:", "", "```sh",
             "cmake --preset release && cmake --build --preset release -j\"$(nproc)\"",
             "python3 scripts/benchmarks.py", "```", "",
             "or run one program from `build/release/bench/` by itself. Allocation figures come "
             "from `bench/AllocationCounter.h`, which every benchmark includes: it counts at "
             "`malloc` (and `calloc`, `realloc` and the aligned forms), so C++ `operator new`, "
             "SDL, Box2D, FreeType and the C library are all counted.", "",
             f"Measured {time.strftime('%Y-%m-%d')} on {os.cpu_count()} cores "
             f"(load average {os.getloadavg()[0]:.0f} while other work ran: absolute times "
             f"spread, ratios from one program hold better); medians of {args.repetitions} "
             "repetitions.", ""]

    compare = {r["name"]: r for r in results.get("bench_render_compare") or []}
    if compare:
        engine, raster = compare["BM_EngineFrame"]["cpu"], compare["BM_RasterList"]["cpu"]
        lines += ["## The software frame against cairo and pixman", "",
                  "`bench_render_compare` draws the benchmark frame four ways in one run (CPU "
                  "time per frame, medians):", "",
                  "| drawn by | ms | engine's frame ÷ this | rasteriser alone ÷ this |",
                  "|---|---|---|---|"]
        for name, label in [("BM_EngineFrame", "the engine (whole frame)"),
                            ("BM_RasterList", "the engine's rasteriser alone"),
                            ("BM_Cairo", "cairo"), ("BM_Pixman", "pixman"),
                            ("BM_Memset", "`memset` of the frame")]:
            t = compare[name]["cpu"]
            lines.append(f"| {label} | {fmt(t)} | {engine / t:.2f} | {raster / t:.2f} |")
        lines += ["", "`RONDO_COMPARE_DUMP=DIR ./build/release/bench/bench_render_compare` "
                  "writes each drawer's picture to DIR to see that they draw the same frame.", ""]

    lines += ["## Every benchmark", ""]
    for program, what in PROGRAMS:
        rows = results.get(program)
        if not rows:
            continue
        lines += program_section(program, what, rows) + [""]

    if os.path.exists(rondo):
        print("benchmarks.py: whole-process runs", file=sys.stderr)
        out = tempfile.mkdtemp(prefix="rondo-bench-")
        lines += ["## The headless game as a whole process", "",
                  "The way tests and level checks run it, start-up and exit included (medians of "
                  f"{args.repetitions} runs after a warm-up). Its clips come decoded from the "
                  "cache the build writes beside itself (`build/release/clips.cache`, made by "
                  "`tools/decode_clips` whenever a clip changes); FFmpeg's libraries are opened "
                  "only when a video plays or a film is written, so none of these runs loads "
                  "them. Time one yourself with `/usr/bin/time -v`:", "", "```sh",
                  "./build/release/app/rondo --headless --scene Level1 --seconds 60 \\",
                  "  --input content/demos/Level1.input.json --wav out.wav --trace out.jsonl",
                  "```", "", "| run | wall s | CPU s | real time ÷ wall | peak MiB |",
                  "|---|---|---|---|---|"]
        for scene in ["Level1", "Level14"]:
            cmd = [rondo, "--headless", "--scene", scene, "--seconds", "60", "--input",
                   f"content/demos/{scene}.input.json", "--wav", os.path.join(out, "o.wav"),
                   "--trace", os.path.join(out, "o.jsonl")]
            wall, cpu, peak = whole_process(cmd, args.repetitions)
            lines.append(f"| {scene}, 60 s, `--wav` and `--trace` | {wall:.3f} | {cpu:.3f} | "
                         f"{60 / wall:.0f}× | {peak / 1024:.0f} |")
        for scene in ["Start", "Level1"]:
            wall, cpu, peak = whole_process(
                [rondo, "--headless", "--scene", scene, "--seconds", "0.0167"], args.repetitions)
            lines.append(f"| start-up to the end of {scene}'s first frame | {wall:.3f} | "
                         f"{cpu:.3f} | | {peak / 1024:.0f} |")
        shutil.rmtree(out, ignore_errors=True)
        lines.append("")
        print("benchmarks.py: a window on a virtual display", file=sys.stderr)
        w = windowed(rondo, "Level1")
        if w:
            share, rss, gl = w
            lines += ["## A window without a GPU", "",
                      "Level 1 in play in a window on a virtual display (`Xvfb`, no GPU, "
                      "`SDL_AUDIODRIVER=dummy`), 8 s after 2 s of start-up, CPU time from "
                      "`/proc/PID/stat`:", "", "| CPU of a core | resident MiB | a GL driver loaded |",
                      "|---|---|---|", f"| {share * 100:.0f} % | {rss / 1024:.0f} | "
                      f"{'yes' if gl else 'no'} |", ""]

    lines += ["## Measured elsewhere", "",
              "The browser page's sizes: `bash scripts/web.sh --no-serve` prints them (raw and "
              "`gzip -9`); its start-up: `e2e.web_phone` prints it "
              "(`node tests/e2e/web/phone.js build/web OUT` on a page already built). Note "
              "onsets against SDL2_mixer: `bench_audio_onsets` (it plays in real time and needs "
              "`aubioonset`).", ""]
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    print(f"benchmarks.py: wrote {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# The headless outputs of every scene of the build list, to check that a restructuring changes
# no behaviour:
#
#   bash scripts/headless-outputs.sh record DIR [BINARY]   # trace, WAV, screenshot at 20 s
#   bash scripts/headless-outputs.sh compare DIR1 DIR2     # byte for byte (cmp)
#
# Each scene runs 30 s of game time with its demo taps (content/demos/SCENE.input.json) where
# there are some, in a fresh data folder; four at a time.
set -u
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

record() {
    local out=$1 bin=${2:-$ROOT/build/release/app/rondo}
    [ -x "$bin" ] || { echo "headless-outputs.sh: no binary $bin (build the release preset)" >&2; exit 2; }
    rm -rf "$out" && mkdir -p "$out"
    out=$(cd "$out" && pwd)
    python3 -c "import json,sys; [print(s.split('/')[-1].removesuffix('.scene.json'))
                for s in json.load(open(sys.argv[1]))['scenes']]" "$ROOT/content/build.json" |
        ROOT=$ROOT BIN=$bin OUT=$out xargs -P4 -I{} bash -c '
            s={}; args=(--headless --seconds 30 --scene "$s" --data-dir "$OUT/data-$s"
                        --trace "$OUT/$s.trace" --wav "$OUT/$s.wav" --screenshot "20:$OUT/$s.png")
            [ -f "$ROOT/content/demos/$s.input.json" ] && args+=(--input "$ROOT/content/demos/$s.input.json")
            "$BIN" "${args[@]}" >"$OUT/$s.stdout" 2>"$OUT/$s.stderr"; echo "exit $?" >>"$OUT/$s.stdout"
            rm -rf "$OUT/data-$s"'
    echo "headless-outputs.sh: $(ls "$out" | wc -l) files in $out"
}

compare() {
    local a=$1 b=$2 bad=0 n=0 f
    for f in "$a"/*; do
        n=$((n + 1))
        cmp -s "$f" "$b/$(basename "$f")" || { echo "differs: $(basename "$f")"; bad=1; }
    done
    [ "$(ls "$a" | wc -l)" = "$(ls "$b" | wc -l)" ] || { echo "the folders hold different files"; bad=1; }
    echo "headless-outputs.sh: $n files compared, $([ $bad = 0 ] && echo "all identical" || echo "some differ")"
    exit $bad
}

case "${1:-}" in
    record) [ $# -ge 2 ] && record "$2" "${3:-}" ;;
    compare) [ $# -eq 3 ] && compare "$2" "$3" ;;
    *) sed -n 2,9p "$0" >&2; exit 2 ;;
esac

#!/usr/bin/env bash
# A million structurally mutated scenes, prefabs, settings, input scripts and save files through
# the loaders (and a few frames of play), with as many hostile video containers and as many
# planted links read through paths of every shape (the ContentFuzz generators), under AddressSanitizer and UndefinedBehaviorSanitizer,
# split over the machine's cores in chunks of 2000 inputs, each with its own seed; every chunk
# done is counted in build/fuzz/fuzz-content.done. The "fuzz" preset is the sanitizer build
# with -O1 (asserts kept), which runs the inputs about twice as fast as the -O0 one.
# Usage: scripts/fuzz-content.sh [INPUTS] [CORES]
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-1000000}"
cores="${2:-$(nproc)}"
chunk=2000
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" --target test_engine_content
chunks=$(( (total + chunk - 1) / chunk ))
done_file=build/fuzz/fuzz-content.done
: > "$done_file"
start=$(date +%s)
worker() {
  local w="$1" c
  for (( c = w; c < chunks; c += cores )); do
    if ! RONDO_FUZZ_INPUTS=$chunk RONDO_FUZZ_SEED=$((0xC0DE0000 + c)) ASAN_OPTIONS=detect_leaks=0 \
        UBSAN_OPTIONS=print_stacktrace=1 \
        ./build/fuzz/tests/test_engine_content --gtest_filter='ContentFuzz.*' \
        > "build/fuzz/fuzz-content-$c.log" 2>&1; then
      echo "chunk $c (seed $((0xC0DE0000 + c))) failed; see build/fuzz/fuzz-content-$c.log"
      return 1
    fi
    rm -f "build/fuzz/fuzz-content-$c.log"
    echo "$c" >> "$done_file"
  done
}
pids=()
for (( w = 0; w < cores; ++w )); do worker "$w" & pids+=($!); done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || { echo "fuzz run failed"; exit 1; }
echo "$(( $(wc -l < "$done_file") * chunk )) inputs in $(( $(date +%s) - start )) s on $cores processes" \
  "without a crash, hang or sanitizer report"

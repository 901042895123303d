#!/usr/bin/env bash
# A million structurally mutated scenes, prefabs, settings, input scripts and save files through
# the loaders (and a few frames of play), under AddressSanitizer and UndefinedBehaviorSanitizer,
# split over the machine's cores. Usage: scripts/fuzz-content.sh [INPUTS] [SHARDS]
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-1000000}"
shards="${2:-$(nproc)}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)" --target test_engine_content
per=$(( (total + shards - 1) / shards ))
start=$(date +%s)
pids=()
for i in $(seq 1 "$shards"); do
  RONDO_FUZZ_INPUTS=$per RONDO_FUZZ_SEED=$((0xC0DE + i)) ASAN_OPTIONS=detect_leaks=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    ./build/asan/tests/test_engine_content --gtest_filter='ContentFuzz.MutatedFilesNeverCrash' \
    > "build/asan/fuzz-content-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if grep -l "runtime error\|AddressSanitizer\|a hang" build/asan/fuzz-content-*.log 2>/dev/null; then failed=1; fi
[ "$failed" -eq 0 ] || { echo "fuzz run failed; see build/asan/fuzz-content-*.log"; exit 1; }
echo "$((per * shards)) inputs in $(( $(date +%s) - start )) s on $shards processes without a crash, hang or sanitizer report"

#!/usr/bin/env bash
# A million random and mutated save files through the decoders and the saved-data loading,
# under AddressSanitizer and UndefinedBehaviorSanitizer, split over the machine's cores.
set -euo pipefail
cd "$(dirname "$0")/.."
total="${1:-1000000}"
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$(nproc)" --target test_game_persistence
shards=$(nproc)
per=$(( (total + shards - 1) / shards ))
pids=()
for i in $(seq 1 "$shards"); do
  RONDO_FUZZ_INPUTS=$per RONDO_FUZZ_SEED=$((0x5EED + i)) ASAN_OPTIONS=detect_leaks=0 \
    ./build/asan/tests/test_game_persistence --gtest_filter='SaveFileFuzz.RandomFilesNeverCrash*' \
    > "build/asan/fuzz-$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" -eq 0 ] || { echo "fuzz run failed; see build/asan/fuzz-*.log"; exit 1; }
echo "$((per * shards)) inputs without a crash"

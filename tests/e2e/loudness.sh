#!/usr/bin/env bash
# The levels sound equally loud: scripts/loudness.sh plays a few levels' solutions for 40 s and
# holds each within -16 +/- 1 LUFS integrated, true peak at or under -1 dBTP, no clipped sample.
# The three are the loudest level before its trim (Level 10) and the two whose peaks come closest
# to the limit (Level 7, and Level 26, whose trim sits under the target to keep its peaks down).
set -euo pipefail
rondo="$1"
src="$2"
command -v ffmpeg >/dev/null || { echo "SKIP: ffmpeg is missing"; exit 77; }
bash "$src/scripts/loudness.sh" --rondo "$rondo" --content "$src/content" --jobs 3 --check \
  Level7 Level10 Level26

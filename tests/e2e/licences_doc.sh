#!/usr/bin/env bash
# docs/licences.md is what tools/make_licences.py writes from the credits list, so the notices in
# the docs and the credits roll name the same components and licences.
set -euo pipefail
src="$2"
python3 "$src/tools/make_licences.py" --check

#!/usr/bin/env bash
# The intermission scenes are what tools/make_intermissions.py writes from the list of chapters'
# films (content/video/Intermissions.json), and every caption they show has a row in the
# localization table.
set -euo pipefail
src="$2"
python3 "$src/tools/make_intermissions.py" --check
python3 - "$src" <<'PY'
import json, pathlib, sys
src = pathlib.Path(sys.argv[1])
ids = {r["id"] for r in json.loads((src / "content/ui/Localization.asset.json").read_text(encoding="utf-8"))["database"]}
films = json.loads((src / "content/video/Intermissions.json").read_text(encoding="utf-8"))["intermissions"]
missing = [c for f in films for c in f["captions"] if c not in ids]
if missing: sys.exit(f"FAIL: captions without a localization row: {missing}")
print(f"{len(films)} intermission films, their scenes up to date, every caption localized")
PY

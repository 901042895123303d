#!/usr/bin/env bash
# The browser page's cut-down DejaVuSans (scripts/web-font-subset.py) still draws every text of
# the content: each character of the content's JSON that the whole font has, the subset has too,
# and the game's ASCII; and it is much smaller. Skipped without Debian's python3-fonttools.
set -euo pipefail
src="$2"
py=/usr/bin/python3
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
if ! [ -x "$py" ] || ! "$py" -c 'import fontTools.subset' 2>/dev/null || ! [ -f "$font" ]; then
  echo "SKIPPED: needs /usr/bin/python3 with fontTools and $font (bash scripts/install-deps.sh web)"
  exit 77
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/rondo-font-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
# A text in a language whose letters are not in the fixed ranges, as a new string would be.
cp -r "$src/content" "$tmp/content"
printf '{"text": "Привет, Ελλάδα — ǅ"}\n' >"$tmp/content/extra.json"
"$py" "$src/scripts/web-font-subset.py" "$font" "$tmp/DejaVuSans.ttf" "$tmp/content"
"$py" - "$font" "$tmp/DejaVuSans.ttf" "$tmp/content" <<'PY'
import json, pathlib, sys
from fontTools.ttLib import TTFont
whole, cut, content = sys.argv[1:]
have, kept = set(TTFont(whole).getBestCmap()), set(TTFont(cut).getBestCmap())
def gather(v, out):
    if isinstance(v, str): out.update(ord(c) for c in v)
    elif isinstance(v, dict): [gather(x, out) for x in v.values()]
    elif isinstance(v, list): [gather(x, out) for x in v]
wanted = set(range(0x20, 0x7F))
for p in pathlib.Path(content).rglob("*.json"):
    gather(json.loads(p.read_text(encoding="utf-8")), wanted)
missing = sorted(c for c in wanted & have if c not in kept)
assert not missing, "the subset lacks " + "".join(map(chr, missing))
for c in "ПривтΕλάδ—ǅ":
    assert ord(c) in kept, c
size = pathlib.Path(cut).stat().st_size
assert size < pathlib.Path(whole).stat().st_size / 4, size
print(f"PASS: {len(kept)} characters kept, {size} bytes")
PY

#!/usr/bin/env bash
# The browser page's first package holds everything the title and the first chapter open: the
# packages are cut from the content (scripts/web-packages.py), the first one alone is unpacked
# into a fresh folder (as the page mounts it), and the first chapter is played from the title on
# it (chapter_one_play.sh) with no error, up to the next chapter's intermission, whose load waits
# for its package. Also checks that every file the page packs comes from the content folder
# once, in one package, and that the later packages' list the game reads names them.
set -euo pipefail
rondo="$1"
src="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 "$src/scripts/web-packages.py" "$src/content" "$tmp/page"
python3 - "$tmp" <<'PY'
import json, pathlib, struct, sys
tmp = pathlib.Path(sys.argv[1])
table = json.loads((tmp / "page/rondo-packages.json").read_text())["packages"]

def unpack(file, into):
    blob = (tmp / "page" / file).read_bytes()
    (length,) = struct.unpack_from("<I", blob)
    at = 4 + length
    paths = []
    for path, size in json.loads(blob[4:at])["files"]:
        if not path.startswith("/content/"): continue  # the fonts the renderer opens from the system
        out = into / path[1:]
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_bytes(blob[at:at + size])
        paths.append(path[len("/content/"):])
        at += size
    if at != len(blob): sys.exit(f"FAIL: {file} holds {len(blob) - at} bytes its header does not name")
    return paths

first = unpack(table[0]["file"], tmp / "first")
seen = set(first)
later = json.loads((tmp / "first/content/packages.json").read_text())["packages"]
if [p["name"] for p in later] != [p["name"] for p in table[1:]]: sys.exit(f"FAIL: packages.json names {later}")
for entry, listed in zip(table[1:], later):
    files = unpack(entry["file"], tmp / "later")
    if sorted(files) != sorted(listed["files"]): sys.exit(f"FAIL: {entry['file']} holds other files than packages.json lists")
    if seen & set(files): sys.exit(f"FAIL: {sorted(seen & set(files))} are in two packages")
    seen |= set(files)
print(f"{len(table)} packages: first {len(first)} files, " + ", ".join(f"{p['name']} {len(p['files'])}" for p in table[1:]))
PY
bash "$src/tests/e2e/chapter_one_play.sh" "$rondo" "$src" "$tmp/first/content"

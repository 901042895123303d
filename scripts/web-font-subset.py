#!/usr/bin/env python3
"""Writes a copy of a font with only the glyphs the browser page can need, for rondo.data: a
phone downloads the page, and DejaVuSans whole is 760 KB for a game that draws a few hundred
characters. Kept: printable ASCII, Latin-1 and Latin Extended-A, general punctuation, and every
character of every text in the content's JSON (so each language's strings keep their glyphs).
The game's code writes only ASCII. cmake/Web.cmake runs it when the content changes.

    python3 scripts/web-font-subset.py SOURCE.ttf OUT.ttf CONTENT_FOLDER   # needs python3-fonttools
"""
import json
import os
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

BASE = [range(0x20, 0x7F), range(0xA0, 0x180), range(0x2010, 0x2070)]


def gather(value, chars):
    if isinstance(value, str):
        chars.update(value)
    elif isinstance(value, dict):
        for item in value.values():
            gather(item, chars)
    elif isinstance(value, list):
        for item in value:
            gather(item, chars)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    source, out, content = (pathlib.Path(a) for a in sys.argv[1:])
    chars = {chr(c) for r in BASE for c in r}
    for path in sorted(content.rglob("*.json")):
        try:
            gather(json.loads(path.read_text(encoding="utf-8")), chars)
        except (ValueError, UnicodeDecodeError) as e:
            # The game reports a damaged file itself; its texts cannot be read here either.
            print(f"web-font-subset: skipping {path}: {e}", file=sys.stderr)
    font = TTFont(source)
    cmap = font.getBestCmap()
    unicodes = sorted(ord(c) for c in chars if ord(c) in cmap)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamps
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    out.parent.mkdir(parents=True, exist_ok=True)
    partial = out.with_name(out.name + ".part")
    font.save(partial)
    os.replace(partial, out)
    print(f"web-font-subset: {out.name}: {len(unicodes)} characters, "
          f"{source.stat().st_size} -> {out.stat().st_size} bytes")


if __name__ == "__main__":
    main()

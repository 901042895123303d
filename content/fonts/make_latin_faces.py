#!/usr/bin/env python3
"""Writes the game's two faces next to this script, cut down to the glyphs the game can show:
RondoDisplay.ttf (titles) from Comfortaa Bold (Debian's fonts-comfortaa) and RondoText.ttf (the
rest) from Quicksand Bold (fonts-quicksand), both under the SIL Open Font License 1.1. Kept:
printable ASCII, Latin-1, Latin Extended-A, general punctuation, Cyrillic where the face has it,
and every character of every text in the content's JSON that the face has. Each subset is
renamed ("Rondo Display", "Rondo Text"): both declare a Reserved Font Name, which a
modified copy (a subset is one) may not carry; the licence and copyright lines stay in the font.
Run it again when texts gain letters outside those ranges.

    python3 content/fonts/make_latin_faces.py     # needs python3-fonttools, fonts-comfortaa, fonts-quicksand
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
CONTENT = HERE.parent
FACES = [
    ("RondoDisplay.ttf", "Rondo Display", pathlib.Path("/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf")),
    ("RondoText.ttf", "Rondo Text", pathlib.Path("/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf")),
]
BASE = [range(0x20, 0x7F), range(0xA0, 0x180), range(0x2010, 0x2070), range(0x400, 0x460)]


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
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("needs fontTools: apt-get install python3-fonttools, and run it with /usr/bin/python3")
    chars = {chr(c) for r in BASE for c in r}
    for path in sorted(CONTENT.rglob("*.json")):
        gather(json.loads(path.read_text(encoding="utf-8")), chars)
    for out, family, source in FACES:
        if not source.exists():
            sys.exit(f"{source} is missing (scripts/install-deps.sh installs it)")
        font = TTFont(source)
        have = set(font.getBestCmap())
        wanted = sorted(ord(c) for c in chars if ord(c) in have)
        options = subset.Options()
        options.name_IDs = ["*"]
        options.notdef_outline = True
        options.layout_features = ["kern", "liga"]
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=wanted)
        subsetter.subset(font)
        for record in font["name"].names:
            if record.nameID in (1, 16):
                record.string = family
            elif record.nameID == 4:
                record.string = family + " Bold"
            elif record.nameID == 6:
                record.string = family.replace(" ", "") + "-Bold"
            elif record.nameID == 3:
                record.string = family.replace(" ", "") + "-Bold;subset"
        font.save(HERE / out)
        print(f"{out}: {len(wanted)} characters from {source.name}, {(HERE / out).stat().st_size} bytes")


if __name__ == "__main__":
    main()

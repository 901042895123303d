#!/usr/bin/env python3
"""Writes RondoCJK.ttf next to this script: the glyphs of WenQuanYi Zen Hei (Debian's
fonts-wqy-zenhei) that the game's texts in Japanese, Chinese and Korean use, plus printable
ASCII, so that the shipped font stays a few kilobytes instead of 16 MB: every character of the
database's columns in those languages, and of the prefabs' texts drawn in this font (the language
page names each language in its own script). Run it again whenever
content/ui/Localization.asset.json or such a text gains characters (tests/game/ui checks that
the font covers every one).

    python3 content/fonts/make_cjk_subset.py        # needs python3-fonttools, fonts-wqy-zenhei
"""
import json
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = pathlib.Path("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc")
DATABASE = HERE.parent / "ui" / "Localization.asset.json"
OUT = HERE / "RondoCJK.ttf"
# The languages whose font override names this font.
COLUMNS = ("ja_JA", "zh_HS", "zh_HT", "ko_KO")


def prefab_text(node):
    """The characters of every UIText in `node` (a prefab's object tree) drawn in this font."""
    found = set()
    for c in node.get("components", []):
        if c.get("type") == "UIText" and c.get("font") == "fonts/" + OUT.name:
            found.update(c.get("text", ""))
    for child in node.get("children", []):
        found |= prefab_text(child)
    return found


def main():
    if not SOURCE.exists():
        sys.exit(f"{SOURCE} is missing: apt-get install fonts-wqy-zenhei (scripts/install-deps.sh)")
    rows = json.loads(DATABASE.read_text(encoding="utf-8"))["database"]
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for row in rows:
        for column in COLUMNS:
            chars.update(row.get(column, ""))
    for prefab in sorted((HERE.parent / "prefabs").glob("*.prefab.json")):
        chars.update(prefab_text(json.loads(prefab.read_text(encoding="utf-8"))))
    chars.discard("\n")
    unicodes = ",".join(f"U+{ord(c):04X}" for c in sorted(chars))
    # Debian's fonttools lives in the system Python, which may not be the first python3 found.
    python = sys.executable
    if subprocess.run([python, "-c", "import fontTools.subset"], capture_output=True).returncode:
        python = "/usr/bin/python3"
    try:
        subprocess.run([python, "-m", "fontTools.subset", str(SOURCE), "--font-number=0", f"--unicodes={unicodes}",
                        f"--output-file={OUT}", "--no-hinting", "--layout-features=",
                        "--name-IDs=*", "--notdef-outline", "--recalc-bounds"], check=True)
    except (FileNotFoundError, subprocess.CalledProcessError):
        sys.exit("fontTools.subset failed or is missing: apt-get install python3-fonttools (scripts/install-deps.sh)")
    print(f"{OUT.name}: {len(chars)} characters, {OUT.stat().st_size} bytes")


if __name__ == "__main__":
    main()

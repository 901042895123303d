#!/usr/bin/env python3
"""Writes docs/licences.md from content/ui/Credits.asset.json, the one list of what the game ships
with (the credits roll shows the same file), so the notices and the credits never disagree. An
entry's "note" (what its licence asks of a release) goes to the page's Notes, in list order.

    python3 tools/make_licences.py           # writes docs/licences.md
    python3 tools/make_licences.py --check   # exit 1 when docs/licences.md is not what it would write
"""
import json
import pathlib
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIST = ROOT / "content/ui/Credits.asset.json"
OUT = ROOT / "docs/licences.md"
HEADINGS = "content/ui/Localization.asset.json"


def english(ids):
    rows = json.loads((ROOT / HEADINGS).read_text(encoding="utf-8"))["database"]
    return {r["id"]: r["en_US"] for r in rows if r["id"] in ids}


def render(credits):
    sections = credits["sections"]
    names = english({s["heading"] for s in sections})
    out = [
        "# Licences",
        "",
        "<!-- Written by tools/make_licences.py from content/ui/Credits.asset.json; edit that list",
        "     and run the script again. The credits roll shows the same list. -->",
        "",
        "Rondo ships with the components below; each keeps its own licence. The credits at the end",
        "of the game (and behind the pause menu's Credits button) name every one of them with its",
        "copyright line and licence. The full licence texts come with each Debian package, in",
        "`/usr/share/doc/<package>/copyright`; a release carries those files beside the game.",
        "",
    ]
    for section in sections:
        shipped = [e for e in section["entries"] if e.get("licence")]
        out += [f"## {names.get(section['heading'], section['heading'])}", ""]
        if not shipped:
            out += [f"- **{e['name']}**: {e['detail']}" for e in section["entries"]]
            out.append("")
            continue
        out += ["| component | used for | copyright | licence | Debian package |",
                "|---|---|---|---|---|"]
        for e in shipped:
            out.append(f"| {e['name']} | {e.get('detail', '')} | © {e.get('copyright', '')} | "
                       f"{e['licence']} | `{e.get('package', '')}` |")
        out.append("")
    notes = [e["note"] for section in sections for e in section["entries"] if e.get("note")]
    out += ["## Notes", ""]
    for note in notes:
        out += textwrap.wrap(note, width=98, initial_indent="- ", subsequent_indent="  ",
                             break_long_words=False, break_on_hyphens=False)
    out.append("")
    return "\n".join(out)


def main():
    text = render(json.loads(LIST.read_text(encoding="utf-8")))
    if sys.argv[1:] == ["--check"]:
        if OUT.read_text(encoding="utf-8") != text:
            sys.exit(f"{OUT.relative_to(ROOT)} is out of date: run python3 tools/make_licences.py")
        return
    if sys.argv[1:]:
        sys.exit(__doc__.strip().splitlines()[-2].strip())
    OUT.write_text(text, encoding="utf-8")
    print(f"wrote {OUT.relative_to(ROOT)}")


if __name__ == "__main__":
    main()

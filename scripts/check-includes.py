#!/usr/bin/env python3
"""The include rules the compiler cannot check by itself (see docs/build.md and docs/layout.md).

  check-includes.py json     the JSON library is read only by the sources that use it: no header
                             includes <nlohmann/json.hpp> (<nlohmann/json_fwd.hpp> names the type),
                             and a source that includes it uses it
Prints each offending include as FILE:LINE and exits 1 when there is one.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
CODE = ("engine", "game", "app", "tools", "bench")
JSON_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]nlohmann/json\.hpp[>"]')
JSON_USE = re.compile(r"\b(nlohmann|Json|OrderedJson|json)\b")
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)


def sources():
    for top in CODE:
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix in (".h", ".hpp", ".cpp", ".cc"):
                yield path


def check_json():
    offences = []
    for path in sources():
        text = path.read_text(encoding="utf-8", errors="replace")
        lines = text.splitlines()
        at = [i for i, line in enumerate(lines) if JSON_INCLUDE.match(line)]
        if not at:
            continue
        rel = path.relative_to(ROOT)
        if path.suffix in (".h", ".hpp"):
            offences += [f"{rel}:{i + 1}: a header includes <nlohmann/json.hpp>; "
                         "include <nlohmann/json_fwd.hpp> and read JSON in the source"
                         for i in at]
            continue
        rest = "\n".join(line for i, line in enumerate(lines) if i not in at)
        if not JSON_USE.search(COMMENT_OR_TEXT.sub("", rest)):
            offences += [f"{rel}:{i + 1}: includes <nlohmann/json.hpp> but reads and writes "
                         "no JSON" for i in at]
    return offences


CHECKS = {"json": check_json}


def main(argv):
    names = argv[1:] or list(CHECKS)
    unknown = [n for n in names if n not in CHECKS]
    if unknown:
        print(f"check-includes.py: unknown check {unknown[0]!r} (one of {', '.join(CHECKS)})",
              file=sys.stderr)
        return 2
    offences = [o for n in names for o in CHECKS[n]()]
    for o in offences:
        print(o)
    if offences:
        return 1
    print(f"check-includes.py: {', '.join(names)}: no offending include")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

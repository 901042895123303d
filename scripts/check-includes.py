#!/usr/bin/env python3
"""Rules of the tree that the compiler cannot check by itself (see docs/build.md).

  check-includes.py json     the JSON library is read only by the sources that use it: no header
                             includes <nlohmann/json.hpp> (<nlohmann/json_fwd.hpp> names the type),
                             and a source that includes it uses it
  check-includes.py modules  the module table of docs/build.md names for each engine module the
                             modules that engine/CMakeLists.txt lets it use
  check-includes.py layers   a game/ source includes only its own layer and the layers below it
                             (the order of docs/layout.md)
Prints each offence as FILE:LINE and exits 1 when there is one.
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


MODULE_DECL = re.compile(r"^rondo_engine_module\((\w+)([^)]*)\)", re.M)


def check_modules():
    cmake = (ROOT / "engine" / "CMakeLists.txt").read_text(encoding="utf-8")
    declared = {}
    for name, args in MODULE_DECL.findall(cmake):
        words = args.split()
        deps = words[words.index("DEPENDS") + 1:] if "DEPENDS" in words else []
        declared[name] = set(deps[:deps.index("LIBS")] if "LIBS" in deps else deps)
    doc = ROOT / "docs" / "build.md"
    documented = {}
    offences = []
    in_table = False
    for number, line in enumerate(doc.read_text(encoding="utf-8").splitlines(), 1):
        cells = [c.strip() for c in line.split("|")[1:-1]]
        if cells[:2] == ["module", "uses"]:
            in_table = True
            continue
        if not cells:
            in_table = False
        if not in_table or cells[0].startswith("---"):
            continue
        uses = {u.strip() for u in cells[1].split(",") if u.strip()}
        for name in (n.strip() for n in cells[0].split(",")):
            documented[name] = (uses, number)
    for name, deps in sorted(declared.items()):
        if name not in documented:
            offences.append(f"docs/build.md: the module table has no row for '{name}'")
        elif documented[name][0] != deps:
            uses, number = documented[name]
            offences.append(f"docs/build.md:{number}: '{name}' uses {', '.join(sorted(deps)) or 'nothing'} "
                            f"in engine/CMakeLists.txt, the table says {', '.join(sorted(uses)) or 'nothing'}")
    offences += [f"docs/build.md:{n}: no engine module '{name}'"
                 for name, (_, n) in sorted(documented.items()) if name not in declared]
    return offences


# game/ bottom up (docs/layout.md gives the reasons): a folder includes only its own layer and
# the layers before it.
LAYERS = ("Framework", "Extensions", "Util", "Platform", "Persistence", "Editor", "SceneManagement",
          "Game/Timing", "Game/Pools", "Game/Audio", "Game/Effects", "Game/Balls", "Game/Pieces",
          "Game/View", "Game/Progress", "Game/Video", "Game/Transition", "UI")
GAME_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    parts = path.split("/")
    name = "/".join(parts[:2]) if parts[0] == "Game" else parts[0]
    return name if name in LAYERS else None


def check_layers():
    game = ROOT / "game"
    offences = []
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(game).as_posix()
        own = layer_of(rel)
        if own is None:
            offences.append(f"game/{rel}:1: folder is in no layer; place it in LAYERS "
                            "(scripts/check-includes.py) and docs/layout.md")
            continue
        lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            m = GAME_INCLUDE.match(line)
            target = layer_of(m.group(1)) if m else None
            if target is None or LAYERS.index(target) <= LAYERS.index(own):
                continue
            offences.append(f"game/{rel}:{number}: {own} includes {m.group(1)} of {target}, a "
                            f"layer above it (docs/layout.md); tell it through an event or a "
                            f"small interface of {own} instead")
    return offences


CHECKS = {"json": check_json, "modules": check_modules, "layers": check_layers}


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
    print(f"check-includes.py: {', '.join(names)}: no offence")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

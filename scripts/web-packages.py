#!/usr/bin/env python3
"""Cuts the content folder into the browser page's packages: a first one with what the start-up,
the meta scene, the title and the first chapter open, then one per later chapter (a chapter
begins at its intermission, in the build list's order), which the page downloads in the
background after the first frame.

What a scene needs is read from the content itself: every string of a JSON file that names a
file of the content folder (a "#part" after it aside) is needed with what that file needs in
turn. Two kinds of reference are not needed when the scene opens:
  - a music part's audio clip is read when the part is first played, and the meta scene's
    MusicManager says which scene plays which part (`levelMusic` and `levelAmbience` by level
    number, entry 0 for the initial scene, `intermissionAmbience` by intermission number);
  - files the content holds but nothing names (level sources, scripts, videos the browser does
    not play) are not packed at all.
Each file goes into the first package whose scenes need it; scenes outside the build list go
into the last one.

    web-packages.py CONTENT OUT [--extra SOURCE@PATH ...] [--list]

writes OUT/rondo.data (the first package), OUT/rondo-NAME.data (the later ones),
OUT/rondo-packages.json (each package's file, size and files, for the page and the tests) and
puts packages.json, the later packages' file lists that the game reads, into the first package.
--extra adds a file outside the content folder (a font) to the first package at PATH. --list
prints the packages' files instead.

A package file is a little-endian 32-bit length, that many bytes of JSON ({"files": [[PATH,
SIZE], ...]}, paths absolute in the game's file system), then the files' bytes in that order.
"""
import argparse
import json
import pathlib
import re
import struct
import sys

MOUNT = "/content"


def fail(message):
    sys.exit("web-packages.py: " + message)


def read_json(path):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        fail(f"{path}: {e}")


class Content:
    def __init__(self, root):
        self.root = root
        self.cache = {}

    def refs(self, rel):
        """The content files that the JSON file `rel` names, with the music parts' clips aside."""
        if rel in self.cache:
            return self.cache[rel]
        found, lazy = set(), set()
        # The build list names every scene: each opens when it is loaded, not with the list.
        if rel.endswith(".json") and rel != "build.json":
            data = read_json(self.root / rel)
            music_part = isinstance(data, dict) and data.get("type", "").startswith("MusicPart")
            for value in strings(data):
                path = value.split("#")[0]
                if path and path != rel and self.holds(path):
                    (lazy if music_part and is_audio(path) else found).add(path)
        self.cache[rel] = (found, lazy)
        return found, lazy

    def holds(self, path):
        """Whether `path` names a file of the content folder, as the game reads one: relative,
        never through "..", and not through a link that leads out."""
        p = pathlib.PurePosixPath(path)
        if p.is_absolute() or ".." in p.parts or "\\" in path:
            return False
        full = self.root / path
        try:  # any text is tried: a long sentence is no file name
            return full.is_file() and full.resolve().is_relative_to(self.root.resolve())
        except OSError:
            return False

    def closure(self, roots):
        """Every file that opening `roots` opens."""
        seen, todo = set(), list(roots)
        while todo:
            rel = todo.pop()
            if rel in seen:
                continue
            seen.add(rel)
            todo.extend(self.refs(rel)[0])
        return seen

    def played(self, rel):
        """The audio clips that the music parts among `rel`'s needs hold."""
        out = set()
        for f in self.closure([rel]):
            out |= self.refs(f)[1]
        return out


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def is_audio(path):
    return path.endswith((".ogg", ".wav"))


def scene_name(path):
    return pathlib.PurePosixPath(path).name.split(".")[0]


def music_manager(content, scenes):
    for s in scenes:
        for value in walk_components(read_json(content.root / s)):
            if value.get("type") == "MusicManager":
                return value
    return {}


def walk_components(scene):
    todo = list(scene.get("objects", [])) if isinstance(scene, dict) else []
    while todo:
        o = todo.pop()
        if not isinstance(o, dict):
            continue
        todo.extend(o.get("children", []))
        for c in o.get("components", []):
            if isinstance(c, dict):
                yield c


def scene_music(manager, scene, initial):
    """The music parts that the MusicManager starts for `scene`."""
    def entry(field, n):
        parts = manager.get(field) or []
        return [parts[n]] if 0 <= n < len(parts) and isinstance(parts[n], str) else []
    name = scene_name(scene)
    if name == initial:
        return entry("levelMusic", 0) + entry("levelAmbience", 0)
    m = re.fullmatch(r"Level([0-9]+)", name)
    if m:
        return entry("levelMusic", int(m.group(1))) + entry("levelAmbience", int(m.group(1)))
    m = re.fullmatch(r"Intermission([0-9]+)", name)
    return entry("intermissionAmbience", int(m.group(1))) if m else []


def plan(root):
    """[(package name, [content paths])], the first package first."""
    content = Content(root)
    build = read_json(root / "build.json").get("scenes", [])
    scene_list = next((read_json(root / p) for p in content.closure(build) if p.endswith("SceneList.asset.json")), {})
    names = scene_list.get("sceneNames", [])
    initial = names[scene_list.get("initialSceneIndex", 0)] if names else ""
    groups = [("", ["project.json", "build.json"])]
    for s in build:
        m = re.fullmatch(r"Intermission([0-9]+)", scene_name(s))
        if m:
            groups.append((f"chapter{int(m.group(1)) + 1}", []))
        groups[-1][1].append(s)
    outside = sorted(str(p.relative_to(root)) for p in (root / "scenes").glob("*.scene.json")
                     if str(p.relative_to(root)) not in build)
    groups[-1][1].extend(outside)
    manager = music_manager(content, build)
    packages, placed = [], set()
    for name, roots in groups:
        needed = content.closure(roots + [p for s in roots for p in scene_music(manager, s, initial)])
        for s in roots:
            for part in scene_music(manager, s, initial):
                needed |= content.played(part)
        if not name:  # licences travel with the fonts
            needed |= {str(p.relative_to(root)) for p in root.rglob("*.txt")}
        files = sorted(needed - placed)
        placed |= needed
        packages.append((name, files))
    # A level opened from a share code is built from its chapter's settings in the level sources
    # and their template; it waits for every package, so they travel with the last.
    sources = {str(p.relative_to(root)) for p in (root / "levels").glob("*.levels")}
    packages[-1][1].extend(sorted((sources | {"levels/Level.template.json"}) - placed))
    # A clip no scene plays (a part the MusicManager never starts) still goes with the first.
    for f in sorted({a for f in placed for a in content.refs(f)[1]} - placed):
        packages[0][1].append(f)
    return packages


def pack(out, entries):
    """Writes a package of [(game path, bytes)]; returns its size."""
    header = json.dumps({"files": [[p, len(b)] for p, b in entries]}, separators=(",", ":")).encode()
    blob = struct.pack("<I", len(header)) + header + b"".join(b for _, b in entries)
    if not out.exists() or out.read_bytes() != blob:  # unchanged: keeps its time
        out.write_bytes(blob)
    return len(blob)


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("content", type=pathlib.Path)
    a.add_argument("out", type=pathlib.Path, nargs="?")
    a.add_argument("--extra", action="append", default=[])
    a.add_argument("--list", action="store_true")
    args = a.parse_args()
    packages = plan(args.content)
    if args.list:
        for name, files in packages:
            for f in files:
                print(f"{name or 'first'}\t{f}")
        return
    if not args.out:
        fail("an output folder is needed")
    args.out.mkdir(parents=True, exist_ok=True)
    later = {"packages": [{"name": n, "files": f} for n, f in packages[1:]]}
    table = []
    for i, (name, files) in enumerate(packages):
        entries = [(f"{MOUNT}/{f}", (args.content / f).read_bytes()) for f in files]
        if i == 0:
            entries.append((f"{MOUNT}/packages.json", json.dumps(later, indent=1).encode()))
            for extra in args.extra:
                source, _, path = extra.partition("@")
                entries.append((path, pathlib.Path(source).read_bytes()))
        file = "rondo.data" if i == 0 else f"rondo-{name}.data"
        size = pack(args.out / file, entries)
        table.append({"name": name or "first", "file": file, "bytes": size, "files": [p for p, _ in entries]})
    text = json.dumps({"packages": table}, indent=1) + "\n"
    index = args.out / "rondo-packages.json"
    if not index.exists() or index.read_text() != text:
        index.write_text(text)


if __name__ == "__main__":
    main()

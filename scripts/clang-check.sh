#!/usr/bin/env bash
# Compiles every engine, game, app and tool source with Debian's clang for its diagnostics only
# (-fsyntax-only): the project's warning set plus -Wshadow, which also reports a name that hides
# a member or a variable of an enclosing scope (GCC's -Wshadow=local does not), warnings as
# errors. Nothing is built; the configure step of the `clang` preset only writes the compile
# commands.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset clang >/dev/null
python3 - build/clang/compile_commands.json "$(nproc)" <<'PY'
import json, os, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

entries = json.load(open(sys.argv[1]))
root = os.getcwd() + "/"
mine = [e for e in entries
        if any(e["file"].startswith(root + d) or "/" + d in e["file"]
               for d in ("engine/", "game/", "app/", "tools/"))]

def check(e):
    args = shlex.split(e["command"])
    if "-o" in args:
        i = args.index("-o")
        del args[i:i + 2]
    args += ["-fsyntax-only", "-Wshadow", "-Werror"]
    r = subprocess.run(args, cwd=e["directory"], capture_output=True, text=True)
    return e["file"], r.returncode, r.stderr

failed = 0
with ThreadPoolExecutor(int(sys.argv[2])) as pool:
    for f, rc, err in pool.map(check, mine):
        if rc != 0:
            failed += 1
            sys.stderr.write(err)
print(f"clang-check: {len(mine) - failed} of {len(mine)} translation units clean")
sys.exit(1 if failed else 0)
PY

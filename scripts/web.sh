#!/usr/bin/env bash
# Builds Rondo for the browser and serves it on this machine, for a phone or a desktop browser.
#
#   bash scripts/web.sh              # build, then serve build/web/ on http://127.0.0.1:8080/
#   bash scripts/web.sh --no-serve   # build only
#   bash scripts/web.sh --port 9000  # serve on another port
#   bash scripts/web.sh --host 0.0.0.0  # serve to other devices too (see the README)
#
# The libraries (SDL2, SDL2_ttf with FreeType, Box2D, libsndfile reading WAV and Ogg Vorbis)
# are built once from Debian's source packages with Debian's emscripten and kept in
# build/web-deps/; the game itself is an ordinary CMake build in build/web-cmake/ whose page,
# wasm and content land in build/web/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

serve=1
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    --host) host="${2:?--host needs an address}"; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
  shift
done

bash scripts/install-deps.sh web

# Debian's emscripten runs its tools under the system's node, which needs its modules path, and
# whose built-in fetch breaks the packaged runtime's file loading.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS=--no-experimental-fetch
export EM_CONFIG=${EM_CONFIG:-/usr/share/emscripten/.emscripten}
# Its tool checks would run on every compiler call (its cache folder is read-only); they are
# what the package's own dependencies guarantee.
export EMCC_SKIP_SANITY_CHECK=1
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
# Configure checks run their test programs under node. emcmake would add a flag that current
# node versions reject, so CMake is called with the toolchain and plain node itself.
NODE=$(command -v node || command -v nodejs)
jobs=${RONDO_WEB_JOBS:-$(nproc)}

DEPS=$ROOT/build/web-deps
PREFIX=$DEPS/prefix
mkdir -p "$DEPS/src" "$DEPS/build" "$PREFIX"

# The source packages come from the Debian mirror this machine already uses; apt needs a
# deb-src entry for that, which is added once.
ensure_deb_src() {
  if apt-get source --print-uris libogg >/dev/null 2>&1 &&
     [ -n "$(apt-get source --print-uris libogg 2>/dev/null | grep -o "'[^']*\.dsc'")" ]; then
    return
  fi
  # Either apt layout: one-line entries in sources.list (and *.list), deb822 stanzas in *.sources;
  # a fresh Debian 12 has only /etc/apt/sources.list.d/debian.sources.
  local uri files=() f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  uri=$( { [ ${#files[@]} -eq 0 ] || grep -hoE '^(URIs:|deb) +(\[[^]]*\] +)?https?://[^ ]+' "${files[@]}"; } |
        grep -v security | head -1 | grep -oE 'https?://[^ ]+' || true)
  [ -n "$uri" ] || { echo "web.sh: no Debian mirror found in /etc/apt to add a deb-src entry for" >&2; exit 1; }
  local suite
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Adding a deb-src entry for $uri $suite (to fetch the libraries' source packages)"
  printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$suite" | $sudo tee /etc/apt/sources.list.d/rondo-src.sources >/dev/null
  $sudo apt-get update -qq
}

# fetch PACKAGE: the unpacked source of a Debian source package, with Debian's patches applied.
fetch() {
  local pkg=$1
  local dir
  dir=$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)
  if [ -z "$dir" ]; then
    ensure_deb_src
    (cd "$DEPS/src" && apt-get source -qq "$pkg" >/dev/null 2>"$DEPS/src/$pkg.log") ||
      { cat "$DEPS/src/$pkg.log" >&2; echo "web.sh: could not fetch the source of $pkg" >&2; exit 1; }
    dir=$(find "$DEPS/src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -1)
  fi
  echo "$dir"
}

# recipe NAME OPTIONS...: what a library is built from (its options and our patch of it, if
# any). Its NAME.done stamp holds it, so a library whose recipe changes is built again.
recipe() {
  local name=$1
  shift
  printf '%s\n' "$*"
  [ ! -f "$ROOT/scripts/web-patches/$name.patch" ] || sha256sum <"$ROOT/scripts/web-patches/$name.patch"
}

# built NAME OPTIONS...: true when the library is in the prefix, built by today's recipe (an
# empty stamp, written before stamps held recipes, counts for a library we do not patch).
built() {
  local name=$1 stamp=$DEPS/$1.done
  [ -f "$stamp" ] || return 1
  [ -s "$stamp" ] || [ -f "$ROOT/scripts/web-patches/$name.patch" ] || return 0
  [ "$(cat "$stamp")" = "$(recipe "$@")" ]
}

# patch_source NAME SRC PKG: applies scripts/web-patches/NAME.patch to the unpacked source, once
# (the browser build's own trims of a library; each patch says why).
patch_source() {
  local patchfile=$ROOT/scripts/web-patches/$1.patch src=$2 pkg=$3
  [ -f "$patchfile" ] || return 0
  if patch -d "$src" -p1 -R -s -f --dry-run <"$patchfile" >/dev/null 2>&1; then return 0; fi
  if ! patch -d "$src" -p1 -s -f --dry-run <"$patchfile" >/dev/null 2>&1; then
    # Patched by an older form of the patch: the source afresh.
    rm -rf "$src"
    fetch "$pkg" >/dev/null
  fi
  patch -d "$src" -p1 -s -f <"$patchfile" ||
    { echo "web.sh: $patchfile does not apply to $src (delete that folder to fetch it afresh)" >&2; exit 1; }
}

# build_lib NAME PACKAGE [cmake options...]: configures, builds and installs one library into
# the prefix, once; its log is kept beside its build folder.
build_lib() {
  local name=$1 pkg=$2
  shift 2
  built "$name" "$@" && return
  local src
  src=$(fetch "$pkg")
  patch_source "$name" "$src" "$pkg"
  echo "Building $name for the browser (once; log in build/web-deps/$name.log)"
  rm -rf "$DEPS/build/$name"
  if ! { cmake -S "$src" -B "$DEPS/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_CROSSCOMPILING_EMULATOR="$NODE" \
           -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
           -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$DEPS/build/$name" -j"$jobs" &&
         cmake --install "$DEPS/build/$name"; } >"$DEPS/$name.log" 2>&1; then
    tail -30 "$DEPS/$name.log" >&2
    echo "web.sh: building $name failed; the whole log is build/web-deps/$name.log" >&2
    exit 1
  fi
  recipe "$name" "$@" >"$DEPS/$name.done"
}

# build_autotools NAME PACKAGE [configure options...]: the same for a library whose release
# tarball builds only with its configure script.
build_autotools() {
  local name=$1 pkg=$2
  shift 2
  built "$name" "$@" && return
  local src
  src=$(fetch "$pkg")
  patch_source "$name" "$src" "$pkg"
  echo "Building $name for the browser (once; log in build/web-deps/$name.log)"
  rm -rf "$DEPS/build/$name"
  mkdir -p "$DEPS/build/$name"
  if ! { cd "$DEPS/build/$name" &&
         emconfigure "$src/configure" --prefix="$PREFIX" \
           --disable-shared --enable-static "$@" &&
         emmake make -j"$jobs" && emmake make install; } >"$DEPS/$name.log" 2>&1; then
    tail -30 "$DEPS/$name.log" >&2
    echo "web.sh: building $name failed; the whole log is build/web-deps/$name.log" >&2
    exit 1
  fi
  recipe "$name" "$@" >"$DEPS/$name.done"
}

# Each chain builds in order; the chains build side by side, since most of the time goes into
# the configure checks, one small compile and link after another.
build_libraries() {
  local pids=() failed=0 pkg
  for pkg in libogg libvorbis flac opus libsndfile freetype libsdl2 libsdl2-ttf box2d; do
    fetch "$pkg" >/dev/null
  done
  (
    build_lib ogg libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    build_lib vorbis libvorbis &
    build_lib flac flac -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
      -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_STACK_PROTECTOR=OFF \
      -DWITH_FORTIFY_SOURCE=OFF -DWITH_OGG=ON &
    # Opus's release tarball lacks files that its CMake build includes.
    build_autotools opus opus --disable-extra-programs --disable-doc --disable-stack-protector \
      --disable-intrinsics --disable-rtcd &
    wait_all
    build_lib sndfile libsndfile -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
      -DENABLE_CPACK=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DINSTALL_MANPAGES=OFF \
      -DBUILD_REGTEST=OFF
  ) &
  pids+=($!)
  (
    build_lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
    # No joysticks, haptics (the page vibrates through navigator.vibrate), sensors or power
    # reports in the page: without them goes SDL's game controller database.
    build_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
      -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF &
    wait_all
    build_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
  ) &
  pids+=($!)
  build_lib box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF &
  pids+=($!)
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  [ $failed -eq 0 ] || { echo "web.sh: a library failed to build (see above)" >&2; exit 1; }
  build_stb
  # SDL2_ttf's CMake build installs no pkg-config file where it is not a shared library.
  [ -f "$PREFIX/lib/pkgconfig/SDL2_ttf.pc" ] ||
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SDL2_ttf\nDescription: TrueType fonts for SDL\nVersion: 2\nRequires: sdl2\nRequires.private: freetype2\nLibs: -L${libdir} -lSDL2_ttf\nCflags: -I${includedir}/SDL2\n' \
      "$PREFIX" >"$PREFIX/lib/pkgconfig/SDL2_ttf.pc"
  # Header-only libraries come from the host's Debian packages.
  # Copied only when the host's differ, keeping their times, so that a rerun rebuilds nothing.
  copy_tree /usr/include/nlohmann "$PREFIX/include/nlohmann"
  copy_tree /usr/share/cmake/nlohmann_json "$PREFIX/share/cmake/nlohmann_json"
}

# copy_tree FROM TO: TO becomes a copy of FROM (times kept), left alone when it already is one.
copy_tree() {
  diff -rq "$1" "$2" >/dev/null 2>&1 && return
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -rp "$1" "$2"
}

# wait_all: waits for every background job of this shell; fails if any failed.
wait_all() {
  local p failed=0
  for p in $(jobs -p); do wait "$p" || failed=1; done
  return $failed
}

# Debian's stb is headers plus a shared library of their implementations; the browser build
# compiles the implementations it uses into a static library of its own.
# The page's images are PNG files only: the reader leaves the other formats out.
build_stb() {
  local source='#define STB_IMAGE_IMPLEMENTATION\n#define STBI_ONLY_PNG\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n'
  [ -f "$DEPS/stb.done" ] && [ "$(cat "$DEPS/stb.done")" = "$source" ] && return
  mkdir -p "$PREFIX/include/stb" "$PREFIX/lib/pkgconfig" "$DEPS/build/stb"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h "$PREFIX/include/stb/"
  printf "$source" >"$DEPS/build/stb/stb.c"
  emcc -O2 -I"$PREFIX/include/stb" -c "$DEPS/build/stb/stb.c" -o "$DEPS/build/stb/stb.o"
  emar rcs "$PREFIX/lib/libstb.a" "$DEPS/build/stb/stb.o"
  printf 'prefix=%s\nincludedir=${prefix}/include\nlibdir=${prefix}/lib\n\nName: stb\nDescription: stb single-file libraries\nVersion: 0\nCflags: -I${includedir}/stb\nLibs: -L${libdir} -lstb\n' \
    "$PREFIX" >"$PREFIX/lib/pkgconfig/stb.pc"
  printf '%s' "$source" >"$DEPS/stb.done"
}

build_libraries
[ "${RONDO_WEB_DEPS_ONLY:-0}" = 1 ] && exit 0

# The game: the project's own CMake, with the browser toolchain and the libraries above.
GAME=$ROOT/build/web-cmake
CCACHE=$(command -v ccache || true)
OUT=$ROOT/build/web
PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" \
  cmake -S "$ROOT" -B "$GAME" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_CROSSCOMPILING_EMULATOR="$NODE" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DRONDO_BUILD_TESTS=OFF -DRONDO_BUILD_BENCH=OFF -DRONDO_WEB_OUTPUT="$OUT" \
    -DRONDO_WERROR="${RONDO_WERROR:-OFF}" \
    ${CCACHE:+-DCMAKE_CXX_COMPILER_LAUNCHER="$CCACHE" -DCMAKE_C_COMPILER_LAUNCHER="$CCACHE"} >/dev/null
echo "Building the game for the browser"
PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig" PKG_CONFIG_PATH="" cmake --build "$GAME" -j"$jobs"

# The installable page: its manifest, icons (from the game's own icon) and the service worker,
# whose cache is named after this build's files, so that an update replaces it whole.
cp "$ROOT/app/web/manifest.webmanifest" "$OUT/"
icon=$ROOT/content/sprites/Icon.png
for n in 192 512; do
  [ "$OUT/icon-$n.png" -nt "$icon" ] || convert "$icon" -resize "${n}x$n" "$OUT/icon-$n.png"
done
# A maskable icon keeps its drawing inside the middle 80 % on the theme's colour.
[ "$OUT/icon-maskable-512.png" -nt "$icon" ] ||
  convert "$icon" -resize 400x400 -background '#182234' -gravity center -extent 512x512 "$OUT/icon-maskable-512.png"
# The page knows its first download's sizes (for its progress bar) and the later packages, in the
# order they come; the service worker keeps the later ones as they pass (scripts/web-packages.py
# cut them and listed them in rondo-packages.json).
table=$(python3 - "$OUT" <<'PY'
import json, os, sys
out = sys.argv[1]
packages = json.load(open(os.path.join(out, "rondo-packages.json")))["packages"]
first = {"rondo.wasm": os.path.getsize(os.path.join(out, "rondo.wasm")), packages[0]["file"]: packages[0]["bytes"]}
later = [{"name": p["name"], "file": p["file"], "bytes": p["bytes"]} for p in packages[1:]]
print(json.dumps({"first": first, "later": later}, separators=(",", ":")))
print(",".join(json.dumps(p["file"]) for p in later))
PY
)
later_files=$(printf '%s\n' "$table" | sed -n 2p)
table=$(printf '%s\n' "$table" | sed -n 1p)
# write_page_file NAME [MARKER TEXT]...: build/web/NAME is app/web/NAME with each MARKER replaced
# by its TEXT; left as it is (and its time with it) when that is what it holds already.
write_page_file() {
  local name=$1
  shift
  python3 - "$ROOT/app/web/$name" "$OUT/$name" "$@" <<'PY'
import re, sys
source, target, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
text = open(source, encoding="utf-8").read()
for marker, value in zip(pairs[::2], pairs[1::2]):
    if marker not in text:
        sys.exit(f"web.sh: {source} has no {marker}")
    text = text.replace(marker, value)
try:
    same = open(target, encoding="utf-8").read() == text
except OSError:
    same = False
if not same:
    open(target, "w", encoding="utf-8").write(text)
PY
}
write_page_file index.html "/*@RONDO_WEB_PACKAGES@*/null" "$table"
# The sound's worklet, which the page loads into its audio context (app/web/audio.js).
write_page_file rondo-worklet.js
packs=$(python3 -c 'import json,sys; print(" ".join(p["file"] for p in json.load(open(sys.argv[1]))["packages"]))' "$OUT/rondo-packages.json")
version=$(cd "$OUT" && cat rondo.wasm $packs rondo.js rondo-worklet.js index.html manifest.webmanifest | sha256sum | cut -c1-16)
write_page_file sw.js "@RONDO_WEB_VERSION@" "$version" "/*@RONDO_WEB_LATER_FILES@*/" "$later_files"

# Precompressed beside each file (FILE.gz, FILE.br), made again only when the file changed:
# scripts/web-serve.py sends them, and any host can (docs/web.md says how).
size() { stat -c %s "$1"; }
echo "The page is in build/web/ (bytes: raw, gzip, brotli):"
for f in rondo.wasm $packs rondo.js rondo-worklet.js index.html sw.js manifest.webmanifest; do
  [ "$OUT/$f.gz" -nt "$OUT/$f" ] || gzip -9 -n -k -f "$OUT/$f"
  if command -v brotli >/dev/null; then
    [ "$OUT/$f.br" -nt "$OUT/$f" ] || brotli -q 11 -f -k "$OUT/$f"
  fi
  printf '  %-20s %8d %8d %8s\n' "$f" "$(size "$OUT/$f")" "$(size "$OUT/$f.gz")" \
    "$( [ -f "$OUT/$f.br" ] && size "$OUT/$f.br" || echo -)"
done

[ $serve -eq 1 ] || exit 0
echo "Serving on http://$host:$port/ (Ctrl-C stops)"
exec python3 "$ROOT/scripts/web-serve.py" "$OUT" "$host" "$port"

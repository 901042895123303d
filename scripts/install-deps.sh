#!/usr/bin/env bash
# Installs every Debian package Rondo needs to build, test and bake content.
# Idempotent: prints nothing and touches nothing when all packages are present.
#   install-deps.sh          the desktop build, tests and content tools
#   install-deps.sh web      the browser build (scripts/web.sh)
#   install-deps.sh web-test the browser build and what its end-to-end test drives it with
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git lld
  clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev libstb-dev libsndfile1-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libpixman-1-dev
  aubio-tools fluidsynth fluid-soundfont-gm
  fonts-wqy-zenhei fonts-comfortaa fonts-quicksand python3-fonttools
  xvfb xdotool
  python3
)
case "${1:-}" in
  web) PACKAGES=(emscripten dpkg-dev cmake ninja-build python3 gzip brotli imagemagick fonts-dejavu-core python3-fonttools) ;;
  web-test) PACKAGES=(emscripten dpkg-dev cmake ninja-build python3 gzip brotli imagemagick fonts-dejavu-core python3-fonttools chromium) ;;
  "") ;;
  *) echo "install-deps.sh: unknown set '$1' (none, web or web-test)" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

# Every third-party library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(box2d CONFIG REQUIRED)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(SDL2_MIXER IMPORTED_TARGET SDL2_mixer)
# Video decoding (intermission videos). Optional: without it (the browser build) a video
# reports that it cannot play and its scene shows its still background.
option(RONDO_VIDEO "decode videos with FFmpeg's libraries when they are found" ON)
if(RONDO_VIDEO AND NOT EMSCRIPTEN)
  pkg_check_modules(FFMPEG IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)
endif()

# The browser build (scripts/web.sh): the same targets compiled by Debian's emscripten, against
# libraries built from Debian's source packages into RONDO_WEB_PREFIX. The rondo target becomes
# rondo.js and rondo.wasm in RONDO_WEB_OUTPUT, beside the content packages (rondo.data first,
# then one per later chapter: scripts/web-packages.py); web.sh writes index.html and sw.js.

set(RONDO_WEB_OUTPUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Folder that receives the page")

# A phone downloads the page: size before speed (the game's frame is a small part of a phone's
# frame time either way; see docs/web.md for the figures). -Oz after CMake's -O3, at the link too,
# where it is wasm-opt's.
add_compile_options(-Oz)
add_link_options(-Oz)
# The game catches exceptions (JSON parsing among others): the browser build needs them on.
add_compile_options(-fexceptions)
# <coroutine> where the browser build's C++ library has only the experimental header.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web-include")
# A routine awaiting another hands over to it by a tail call (symmetric transfer), which clang
# compiles only with WebAssembly tail calls (browsers since 2023-2024; see docs/web.md).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The project's warning set names some GCC-only warnings; clang 14 warns that its experimental
# coroutine header, the only one its library has, will go (cmake/web-include/coroutine).
add_compile_options(-Wno-unknown-warning-option -Wno-deprecated-experimental-coroutine)
# clang, unlike GCC, reports private fields that nothing reads yet; after the project's set,
# which would turn it back on.
set(RONDO_WARNING_OVERRIDES -Wno-unused-private-field)
add_link_options(-fexceptions)

# Static libraries found through pkg-config name their own dependencies (FreeType, Ogg, ...)
# only in their static flags.
foreach(pc SDL2_TTF SNDFILE)
  if(TARGET PkgConfig::${pc})
    set_property(TARGET PkgConfig::${pc} APPEND PROPERTY INTERFACE_LINK_LIBRARIES
                 ${${pc}_STATIC_LDFLAGS})
  endif()
endforeach()

# The fonts the content names (all texts default to DejaVuSans), packed into the first content
# package at the path the renderer opens them from: `out` gets the packer's --extra arguments.
function(rondo_web_fonts out)
  set(fonts DejaVuSans)
  file(GLOB_RECURSE jsons "${CMAKE_SOURCE_DIR}/content/*.json")
  foreach(j ${jsons})
    file(STRINGS "${j}" lines REGEX "\"font\" *: *\"[A-Za-z0-9_-]+\"")
    foreach(l ${lines})
      string(REGEX MATCHALL "\"font\" *: *\"[A-Za-z0-9_-]+\"" found "${l}")
      foreach(f ${found})
        string(REGEX REPLACE ".*\"([A-Za-z0-9_-]+)\"$" "\\1" name "${f}")
        list(APPEND fonts ${name})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES fonts)
  set(dir /usr/share/fonts/truetype/dejavu)
  set(args)
  set(made)
  file(GLOB_RECURSE jsons CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*.json")
  foreach(f ${fonts})
    if(NOT EXISTS "${dir}/${f}.ttf")
      continue()
    endif()
    if(RONDO_WEB_FONTTOOLS)
      # Only the glyphs the content's texts use (scripts/web-font-subset.py).
      set(subset "${CMAKE_BINARY_DIR}/web-fonts/${f}.ttf")
      add_custom_command(OUTPUT "${subset}"
        COMMAND "${RONDO_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-font-subset.py"
                "${dir}/${f}.ttf" "${subset}" "${CMAKE_SOURCE_DIR}/content"
        DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-font-subset.py" "${dir}/${f}.ttf" ${jsons}
        VERBATIM)
      list(APPEND args --extra "${subset}@${dir}/${f}.ttf")
      list(APPEND made "${subset}")
    else()
      list(APPEND args --extra "${dir}/${f}.ttf@${dir}/${f}.ttf")
    endif()
  endforeach()
  set(${out} ${args} PARENT_SCOPE)
  set(${out}_files ${made} PARENT_SCOPE)
endfunction()

# Debian's python3 with fontTools cuts the fonts down to the glyphs the content uses; without
# it the page packs them whole (760 KB more for DejaVuSans).
find_program(RONDO_WEB_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(RONDO_WEB_PYTHON NAMES python3)
set(RONDO_WEB_FONTTOOLS OFF)
if(RONDO_WEB_PYTHON)
  execute_process(COMMAND "${RONDO_WEB_PYTHON}" -c "import fontTools.subset"
                  RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
  if(fonttools_missing EQUAL 0)
    set(RONDO_WEB_FONTTOOLS ON)
  endif()
endif()
if(NOT RONDO_WEB_FONTTOOLS)
  message(WARNING "python3-fonttools is missing: the page packs its fonts whole "
                  "(bash scripts/install-deps.sh web installs it)")
endif()

# Runs once every target exists: turns the rondo executable into the page.
function(rondo_web_page)
  set(web "${CMAKE_SOURCE_DIR}/app/web")
  # emcc reads settings whose values start with '$' from a file: CMake would expand them.
  file(WRITE "${CMAKE_BINARY_DIR}/web-settings.txt"
       "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
  rondo_web_fonts(font_args)
  # The content packages (scripts/web-packages.py): what the title and the first chapter open,
  # then each later chapter; only files the content names are packed (not the scripts or the
  # videos, which the browser build does not decode), and the level sources with their template
  # in the last package: a level opened from a share code (#level=CODE) is built from its
  # chapter's settings in them.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set(stamp "${CMAKE_BINARY_DIR}/web-packages.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${RONDO_WEB_PYTHON}" "${CMAKE_SOURCE_DIR}/scripts/web-packages.py"
            "${CMAKE_SOURCE_DIR}/content" "${RONDO_WEB_OUTPUT}" ${font_args}
    COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
    DEPENDS "${CMAKE_SOURCE_DIR}/scripts/web-packages.py" ${content} ${font_args_files}
    VERBATIM)
  add_custom_target(rondo_web_packages ALL DEPENDS "${stamp}")
  set_target_properties(rondo PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${RONDO_WEB_OUTPUT}")
  target_link_options(rondo PRIVATE
    "@${CMAKE_BINARY_DIR}/web-settings.txt"
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sFORCE_FILESYSTEM=1 -lidbfs.js "-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\"]"
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    "SHELL:--pre-js ${web}/pre.js" "SHELL:--pre-js ${web}/content.js"
    "SHELL:--pre-js ${web}/audio.js" "SHELL:--pre-js ${web}/film.js")
  set_property(TARGET rondo APPEND PROPERTY LINK_DEPENDS "${web}/pre.js" "${web}/content.js"
               "${web}/audio.js" "${web}/film.js")
endfunction()

# The page itself (index.html, with the packages' table) is written by web.sh.
cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL rondo_web_page)

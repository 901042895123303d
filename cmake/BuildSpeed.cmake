# What keeps a clean build short (figures in docs/build.md).

# Unity batches: each library and test executable compiles its sources RONDO_UNITY_BATCH at a
# time, so the headers, templates and inline functions they share are compiled once a batch
# instead of once a source. A helper or type in an anonymous namespace must therefore have a
# name that no other source of the same target uses. RONDO_UNITY_BUILD=OFF compiles source by
# source (quicker after a one-file change without ccache). The browser build (emscripten)
# compiles source by source.
if(EMSCRIPTEN)
  set(RONDO_UNITY_DEFAULT OFF)
else()
  set(RONDO_UNITY_DEFAULT ON)
endif()
option(RONDO_UNITY_BUILD "Compile each target's sources in batches" ${RONDO_UNITY_DEFAULT})
set(RONDO_UNITY_BATCH 32 CACHE STRING "Sources per unity batch")
if(RONDO_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${RONDO_UNITY_BATCH})
endif()

# Test sources drive the optimised libraries and do little work of their own, so the release
# build compiles them (and the test main) at this level instead of -O3; the libraries, the app,
# the tools and the benchmarks keep the build type's flags.
set(RONDO_TEST_OPTIMIZE "-O0" CACHE STRING "Optimisation flag for test sources in release builds")

# The fastest linker that is installed (scripts/install-deps.sh brings lld), else the default.
set(RONDO_LINKER "auto" CACHE STRING "Linker for -fuse-ld (auto: mold, then lld; default: the compiler's)")
if(NOT EMSCRIPTEN AND NOT RONDO_LINKER STREQUAL "default")
  include(CheckLinkerFlag)
  if(RONDO_LINKER STREQUAL "auto")
    set(candidates mold lld)
  else()
    set(candidates ${RONDO_LINKER})
  endif()
  foreach(ld ${candidates})
    check_linker_flag(CXX -fuse-ld=${ld} RONDO_HAVE_LD_${ld})
    if(RONDO_HAVE_LD_${ld})
      add_link_options(-fuse-ld=${ld})
      message(STATUS "Linking with ${ld}")
      break()
    endif()
  endforeach()
endif()

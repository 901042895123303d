# rondo_warnings(target): the project's warning set, for every target of the project (libraries,
# executables, tests, benchmarks, tools); errors when RONDO_WERROR is on (CI).
function(rondo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic
                                           -Wconversion -Wsign-conversion -Wold-style-cast
                                           -Wnon-virtual-dtor -Woverloaded-virtual
                                           -Wnull-dereference
                                           -Wno-unused-parameter -Wno-missing-field-initializers)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's -Wshadow=local reports only names that hide a local (clang, through
    # scripts/clang-check.sh, checks members and outer scopes too). GCC 12 at -O2 reports false
    # overlaps and bounds in inlined libstdc++ container code; the sanitizer build checks real
    # accesses at run time.
    target_compile_options(${target} PRIVATE -Wshadow=local -Wno-restrict -Wno-array-bounds
                                             -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  # In a unity batch GCC takes every source after the first for a header and reports each type
  # of an anonymous namespace held by a named one (and coroutine frames holding a lambda); a
  # build source by source (RONDO_UNITY_BUILD=OFF) still reports them for the real headers.
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  # Per-compiler exceptions to the set, after it (cmake/Web.cmake).
  target_compile_options(${target} PRIVATE ${RONDO_WARNING_OVERRIDES})
  if(RONDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

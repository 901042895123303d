# rondo_warnings(target): the project's warning set; errors when RONDO_WERROR is on (CI).
function(rondo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wno-unused-parameter -Wno-missing-field-initializers
                                           # GCC 12 at -O2 reports false overlaps and bounds in
                                           # inlined libstdc++ container code; the sanitizer build
                                           # checks real accesses at run time.
                                           -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                                           -Wno-stringop-overread)
  # Per-compiler exceptions to the set, after it (cmake/Web.cmake).
  target_compile_options(${target} PRIVATE ${RONDO_WARNING_OVERRIDES})
  if(RONDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

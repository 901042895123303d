# rondo_warnings(target): the project's warning set; errors when RONDO_WERROR is on (CI).
function(rondo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
                                           -Wno-unused-parameter -Wno-missing-field-initializers
                                           # GCC 12 reports std::string inserts falsely
                                           -Wno-restrict)
  if(RONDO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

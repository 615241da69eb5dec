# Warnings on for our own code; the build is kept free of them. CI turns them into errors.
option(SOLVANE_WARNINGS_AS_ERRORS "Fail the build on any compiler warning" OFF)
function(solvane_warnings target)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-unused-parameter>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wshadow=local>
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:-Wshadow-uncaptured-local>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>
    $<$<BOOL:${SOLVANE_WARNINGS_AS_ERRORS}>:-Werror>)
endfunction()

# Sanitizer builds. SOLVANE_SANITIZE picks one set for everything, engine, game and tests alike:
#   address  AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (the asan preset)
#   thread   ThreadSanitizer (the tsan preset)
# SOLVANE_FUZZ (clang only) adds libFuzzer coverage to the address set and builds the fuzz targets.
set(SOLVANE_SANITIZE "" CACHE STRING "Sanitizers to build with: address, thread, or empty for none")
set_property(CACHE SOLVANE_SANITIZE PROPERTY STRINGS "" address thread)
option(SOLVANE_FUZZ "Build the libFuzzer targets in fuzz/ (clang; implies address)" OFF)

# ON was the earlier spelling of the address set.
if(SOLVANE_SANITIZE STREQUAL "ON")
  set(SOLVANE_SANITIZE address)
elseif(SOLVANE_SANITIZE STREQUAL "OFF")
  set(SOLVANE_SANITIZE "")
endif()
if(SOLVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SOLVANE_FUZZ needs clang (configure with the fuzz preset)")
  endif()
  if(SOLVANE_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "SOLVANE_FUZZ runs under the address set, not thread")
  endif()
  set(SOLVANE_SANITIZE address)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(SOLVANE_SANITIZE STREQUAL "address")
  # Undefined behaviour stops the process like an address fault does, so a test cannot pass over it.
  set(_solvane_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(SOLVANE_SANITIZE STREQUAL "thread")
  set(_solvane_sanitize_flags -fsanitize=thread)
elseif(SOLVANE_SANITIZE)
  message(FATAL_ERROR "SOLVANE_SANITIZE is address, thread or empty, not '${SOLVANE_SANITIZE}'")
endif()
if(SOLVANE_SANITIZE)
  add_compile_options(${_solvane_sanitize_flags} -fno-omit-frame-pointer)
  add_link_options(${_solvane_sanitize_flags})
endif()

# Tests find their sanitizer options, and what a Java VM they start needs, in
# tests/support/SanitizerDefaults.cpp, so ctest, a test binary run by hand and CI agree.

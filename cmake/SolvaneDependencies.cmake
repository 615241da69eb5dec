# The Debian packages the engine and the game link against (installed by scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
# CMake's Java check runs the VM, which without this leaves its performance data folder in /tmp.
if(DEFINED ENV{JAVA_TOOL_OPTIONS})
  set(solvane_java_tool_options "$ENV{JAVA_TOOL_OPTIONS}")
endif()
set(ENV{JAVA_TOOL_OPTIONS} "-XX:-UsePerfData")
find_package(JNI REQUIRED)
find_package(Java REQUIRED COMPONENTS Development)
if(DEFINED solvane_java_tool_options)
  set(ENV{JAVA_TOOL_OPTIONS} "${solvane_java_tool_options}")
else()
  unset(ENV{JAVA_TOOL_OPTIONS})
endif()
find_package(box2d REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(XML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(OPENSSL REQUIRED IMPORTED_TARGET openssl)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
# librsvg draws the SVG art of the package at build time (the content tool only).
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
find_package(JPEG REQUIRED)

# jni.h comes from the JDK; the libraries never link the JVM (only tests that start one do).
add_library(solvane_jni_headers INTERFACE)
target_include_directories(solvane_jni_headers INTERFACE ${JNI_INCLUDE_DIRS})

add_library(solvane_engine_deps INTERFACE)
target_link_libraries(solvane_engine_deps INTERFACE
  PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::GLESV2 PkgConfig::EGL PkgConfig::PNG JPEG::JPEG
  PkgConfig::XML2 PkgConfig::OPENAL PkgConfig::SNDFILE PkgConfig::MINIZIP PkgConfig::ZLIB
  solvane_jni_headers Threads::Threads ${CMAKE_DL_LIBS})

add_library(solvane_game_deps INTERFACE)
target_link_libraries(solvane_game_deps INTERFACE
  PkgConfig::CURL PkgConfig::OPENSSL PkgConfig::XML2 PkgConfig::MINIZIP PkgConfig::ZLIB
  box2d::box2d solvane_jni_headers Threads::Threads)

# SPDX-License-Identifier: GPL-3.0-or-later
# Every library the programs use comes from Debian's -dev packages (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
# Screenshots are written as PNG.
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# The window asks a Wayland desktop for its seat before SDL starts on it.
if(NOT WIN32)
  pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
endif()
# Disc images: the ISO 9660 reader and the cue-sheet reader of libcdio.
pkg_check_modules(CDIO REQUIRED IMPORTED_TARGET libiso9660 libcdio)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libswscale libswresample libavutil)
add_library(brimdisc_fltk INTERFACE)
if(WIN32)
  # The Windows build's FLTK comes with its CMake package, which knows the system libraries it
  # needs; FLTK's headers tell Windows by WIN32, which strict C++ modes leave undefined.
  find_package(FLTK CONFIG REQUIRED PATH_SUFFIXES CMake)
  target_include_directories(brimdisc_fltk SYSTEM INTERFACE ${FLTK_INCLUDE_DIRS})
  target_link_libraries(brimdisc_fltk INTERFACE fltk_images fltk)
  target_compile_definitions(brimdisc_fltk INTERFACE WIN32)
else()
  # Debian's FLTK CMake package wants the fluid program; fltk-config gives the same flags without it.
  find_program(FLTK_CONFIG fltk-config REQUIRED)
  execute_process(COMMAND ${FLTK_CONFIG} --use-images --cxxflags OUTPUT_VARIABLE fltk_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${FLTK_CONFIG} --use-images --ldflags OUTPUT_VARIABLE fltk_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(fltk_cxxflags UNIX_COMMAND "${fltk_cxxflags}")
  separate_arguments(fltk_ldflags UNIX_COMMAND "${fltk_ldflags}")
  target_compile_options(brimdisc_fltk INTERFACE ${fltk_cxxflags})
  # As libraries, not link options: they must come after the static archives that use them.
  target_link_libraries(brimdisc_fltk INTERFACE ${fltk_ldflags})
endif()
# The tests' helpers, which the benchmarks link too, are written on GoogleTest.
if(BRIMDISC_TESTS OR BRIMDISC_BENCH)
  find_package(GTest REQUIRED)
endif()
if(BRIMDISC_BENCH)
  find_package(benchmark REQUIRED)
endif()

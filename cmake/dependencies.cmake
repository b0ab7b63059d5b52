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
# Debian's FLTK CMake package wants the fluid program; fltk-config gives the same flags without it.
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --use-images --cxxflags OUTPUT_VARIABLE fltk_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${FLTK_CONFIG} --use-images --ldflags OUTPUT_VARIABLE fltk_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(fltk_cxxflags UNIX_COMMAND "${fltk_cxxflags}")
separate_arguments(fltk_ldflags UNIX_COMMAND "${fltk_ldflags}")
add_library(brimdisc_fltk INTERFACE)
target_compile_options(brimdisc_fltk INTERFACE ${fltk_cxxflags})
# FLTK's headers tell Windows by WIN32, which the compiler leaves undefined in strict C++ modes.
if(WIN32)
  target_compile_definitions(brimdisc_fltk INTERFACE WIN32)
endif()
# As libraries, not link options: they must come after the static archives that use them.
target_link_libraries(brimdisc_fltk INTERFACE ${fltk_ldflags})
# The tests' helpers, which the benchmarks link too, are written on GoogleTest.
if(BRIMDISC_TESTS OR BRIMDISC_BENCH)
  find_package(GTest REQUIRED)
endif()
if(BRIMDISC_BENCH)
  find_package(benchmark REQUIRED)
endif()

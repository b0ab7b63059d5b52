# SPDX-License-Identifier: GPL-3.0-or-later
# embed_file(<target> <file> <symbol>): compiles the bytes of <file> into <target> as
#   extern const unsigned char <symbol>[]; extern const unsigned int <symbol>_size;
# The source is generated when CMake configures, and again whenever <file> changes.
function(embed_file target file symbol)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  set(IN "${file}")
  set(OUT "${out}")
  set(SYMBOL "${symbol}")
  include("${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake")
  target_sources(${target} PRIVATE "${out}")
endfunction()

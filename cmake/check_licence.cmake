# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of ours does not name its licence in an SPDX line at its top (the
# first line, or the second after a shebang); scripts/spdx.sh adds the line. The test data keep
# their own licences.
#   cmake -DSOURCE_DIR=<top of the tree> -P check_licence.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*CMakeLists.txt ${SOURCE_DIR}/*.cmake ${SOURCE_DIR}/*.sh)
list(APPEND sources .ci/run)
set(found "")
foreach(source ${sources})
  if(source MATCHES "^(build[^/]*|tests/data)/" OR NOT EXISTS ${SOURCE_DIR}/${source})
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} top LIMIT_COUNT 2)
  list(FILTER top INCLUDE REGEX "^(//|#) SPDX-License-Identifier: GPL-3\\.0-or-later$")
  if(NOT top)
    string(APPEND found "  ${source}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "These files name no licence at their top (scripts/spdx.sh adds it):\n${found}")
endif()
message(STATUS "Every source file names its licence")

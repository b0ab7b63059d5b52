# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a quoted include names no folder, or when a room includes from a room above it.
# Includes name their folder from their library's root: common/ for the toolbox
# ("platform/files/tb_disk.h"), the project's top for the rest ("player/tbd_engine.h").
# Each row of the table: a room (a folder prefix of the file that includes), then the folders it
# may include from. The first row whose room matches decides; the tools, tests and benchmarks
# are not rooms and may include anything (the demo disc takes its screens from the screen map).
#   cmake -DSOURCE_DIR=<top of the tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(toolbox "core/|platform/|files/|gfx/|sound/|video/|input/")
set(rooms
  # The ground floor: core needs nothing above it.
  "common/core/"      "core/"
  "common/platform/"  "core/|platform/"
  # The platform interface is the toolbox's top, the one door from the player to all of it.
  "common/interface/" "${toolbox}|interface/"
  "common/"           "${toolbox}"
  "player/"           "${toolbox}|interface/|player/"
  "screens/"          "${toolbox}|interface/|player/|screens/"
  # The program's entry is the one place that joins the player and the screens.
  "brimdisc/"         "${toolbox}|interface/|player/|screens/"
  "launcher/"         "${toolbox}|interface/|launcher/"
  "cdstart/"          "${toolbox}|interface/|cdstart/"
  "dxprep/"           "${toolbox}|interface/|dxprep/")

# The folders a file may include from; empty for one that is in no room.
function(allowed_for source out)
  set(${out} "" PARENT_SCOPE)
  list(LENGTH rooms count)
  set(index 0)
  while(index LESS count)
    list(GET rooms ${index} room)
    math(EXPR next "${index} + 1")
    if(source MATCHES "^${room}")
      list(GET rooms ${next} allowed)
      set(${out} "${allowed}" PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 2")
  endwhile()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(found "")
foreach(source ${sources})
  if(source MATCHES "^(build[^/]*|tests/data)/")
    continue()
  endif()
  allowed_for(${source} allowed)
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" name "${line}")
    if(NOT name MATCHES "/")
      string(APPEND found "  ${source}: \"${name}\" names no folder\n")
    elseif(name MATCHES "^common/")
      string(APPEND found "  ${source}: \"${name}\": the toolbox's root is common/ itself\n")
    elseif(allowed AND NOT name MATCHES "^(${allowed})")
      string(APPEND found "  ${source}: \"${name}\" lies above its room\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "Includes out of place (cmake/check_layers.cmake says what each room may include); "
                      "move the code to the room where it belongs, or hand the lower room an interface:\n${found}")
endif()
message(STATUS "Every include names its folder, and no room includes from one above it")

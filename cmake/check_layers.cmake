# Fails when code reaches a layer it must not see. Two rules, one per RULE:
#   core   common/core/ is the ground floor: each of its files includes only core's own headers
#          and the system's, nothing of common/platform/, the rest of common/, player/, screens/
#          or any other folder of ours. An include counts as core's when it names a file of
#          common/core/ (as "x.h", "core/x.h" or "common/core/x.h").
#   entry  the program's entry (brimdisc/) is the only code that joins the player and the
#          screens: apart from the tests, the benchmarks and the tools (the demo disc takes its screens from the map), nothing outside screens/ includes
#          one of the screens' headers.
#   cmake -DSOURCE_DIR=<top of the tree> -DRULE=core|entry -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")

# Every header of ours outside folder, relative to the top of the tree.
function(headers_outside folder out)
  file(GLOB_RECURSE all RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp)
  list(FILTER all EXCLUDE REGEX "^(build[^/]*|${folder})/")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# The header of ours that an include names ("x.h" or a path ending in it), else empty.
function(header_named name headers out)
  set(${out} "" PARENT_SCOPE)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" pattern "${name}")
  foreach(header ${headers})
    if(header MATCHES "(^|/)${pattern}$")
      set(${out} ${header} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Each include of the sources under folder, as "source|name|line".
function(includes_of folder out)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.hpp)
  set(found "")
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${include_line}")
    foreach(line ${lines})
      string(REGEX MATCH "${include_line}" ignored "${line}")
      list(APPEND found "${source}|${CMAKE_MATCH_1}|${line}")
    endforeach()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(is_core_header name out)
  string(REGEX REPLACE "^(common/)?core/" "" bare "${name}")
  if(EXISTS ${SOURCE_DIR}/common/core/${bare} AND NOT IS_DIRECTORY ${SOURCE_DIR}/common/core/${bare})
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(check_core)
  headers_outside(common/core others)
  includes_of(common/core includes)
  set(found "")
  foreach(entry ${includes})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 source)
    list(GET parts 1 name)
    list(GET parts 2 line)
    is_core_header("${name}" in_core)
    if(in_core)
      continue()
    endif()
    # A quoted include is always one of ours; one in angle brackets is when a header of ours
    # answers to its name.
    header_named("${name}" "${others}" ours)
    if(line MATCHES "\"" OR ours)
      string(APPEND found "  ${source}: ${line}\n")
    endif()
  endforeach()
  if(found)
    message(FATAL_ERROR "common/core/ includes what lies above it; move the code up, or hand core a "
                        "function to call (as the log's destinations do):\n${found}")
  endif()
  message(STATUS "common/core/ includes only its own headers and the system's")
endfunction()

function(check_entry)
  file(GLOB screen_headers RELATIVE ${SOURCE_DIR}/screens ${SOURCE_DIR}/screens/*.h)
  set(found "")
  file(GLOB folders RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
  foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder MATCHES "^(build[^/]*|\\..*|screens|brimdisc|tests|bench|tools)$")
      continue()
    endif()
    includes_of(${folder} includes)
    foreach(entry ${includes})
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 source)
      list(GET parts 1 name)
      list(GET parts 2 line)
      get_filename_component(base "${name}" NAME)
      if(base IN_LIST screen_headers)
        string(APPEND found "  ${source}: ${line}\n")
      endif()
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "Only the program's entry (brimdisc/) joins the player and the screens; "
                        "these include a screens' header:\n${found}")
  endif()
  message(STATUS "No code outside screens/ and brimdisc/ (tests, benchmarks and tools aside) includes a screens' header")
endfunction()

if(RULE STREQUAL "core")
  check_core()
elseif(RULE STREQUAL "entry")
  check_entry()
else()
  message(FATAL_ERROR "RULE must be core or entry, not '${RULE}'")
endif()

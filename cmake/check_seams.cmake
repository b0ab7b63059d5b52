# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when code outside common/platform/ includes a header of the libraries the platform keeps
# to itself, or one of the platform's own headers that includes theirs (tb_av_ptr.h and the
# headers over it). SDL's headers are not on any other target's include path, so the build
# already stops those; FFmpeg's, FLTK's and libcdio's sit on the compiler's default path, so only
# this check stops an include of theirs (a version macro, an inline helper) that needs no linking.
#   cmake -DSOURCE_DIR=<top of the tree> -P check_seams.cmake
cmake_minimum_required(VERSION 3.25)
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]")
set(private_headers "SDL[^ >\"]*\\.h|libav[a-z]+/|libsw[a-z]+/|FL/|cdio/")

# The platform's headers that bring a private header with them, directly or through another.
file(GLOB_RECURSE platform_headers ${SOURCE_DIR}/common/platform/*.h)
set(internal "")
set(pattern "${private_headers}")
foreach(pass RANGE 3)
  foreach(header ${platform_headers})
    get_filename_component(name ${header} NAME)
    if(NOT name IN_LIST internal)
      file(STRINGS ${header} hits REGEX "${include_line}(${pattern})")
      if(hits)
        list(APPEND internal ${name})
      endif()
    endif()
  endforeach()
  set(pattern "${private_headers}")
  foreach(name ${internal})
    string(REPLACE "." "\\." name ${name})
    string(APPEND pattern "|([^\"]*/)?${name}\"")
  endforeach()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.hpp)
set(found "")
foreach(source ${sources})
  if(source MATCHES "^(build[^/]*|common/platform)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "${include_line}(${pattern})")
  foreach(line ${lines})
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "These include what only common/platform/ may include; "
                      "call the platform (or its test support, common/platform/testing/) instead:\n${found}")
endif()
message(STATUS "No header of SDL, FFmpeg, FLTK or libcdio, nor one of the platform's headers over them "
               "(${internal}), is included outside common/platform/")

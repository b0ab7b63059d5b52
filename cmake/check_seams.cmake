# Fails when code outside common/platform/ includes a header of the libraries the platform keeps
# to itself. SDL's headers are not on any other target's include path, so the build already stops
# those; FFmpeg's, FLTK's and libcdio's sit on the compiler's default path, so only this check
# stops an include of theirs (a version macro, an inline helper) that needs no linking.
#   cmake -DSOURCE_DIR=<top of the tree> -P check_seams.cmake
set(private_headers "SDL[^ >\"]*\\.h|libav[a-z]+/|libsw[a-z]+/|FL/|cdio/")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cc ${SOURCE_DIR}/*.hpp)
set(found "")
foreach(source ${sources})
  if(source MATCHES "^(build[^/]*|common/platform)/")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](${private_headers})")
  foreach(line ${lines})
    string(APPEND found "  ${source}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "These include what only common/platform/ may include; "
                      "call the platform (or its test support, common/platform/testing/) instead:\n${found}")
endif()
message(STATUS "No header of SDL, FFmpeg, FLTK or libcdio is included outside common/platform/")

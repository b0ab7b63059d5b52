# SPDX-License-Identifier: GPL-3.0-or-later
# The hardening a Debian package is built with: dpkg-buildflags' compile and link flags with all
# hardening on (fortified functions, stack protector, read-only relocations bound at start), for
# the optimised builds the package is made from. The sanitizer and fuzz builds keep their own.
# The build's own paths are mapped out of the binaries, so the log and the debug information
# name "common/core/tb_log.cpp", not the directory this was built in.
option(BRIMDISC_DISTRO_FLAGS "Build optimised builds with Debian's hardening flags (dpkg-buildflags)" ON)

function(brimdisc_buildflag name out)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                          ${BRIMDISC_DPKG_BUILDFLAGS} --get ${name}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    set(flags "")
  endif()
  # Optimisation, debug information and the path map are the build type's and ours.
  separate_arguments(flags UNIX_COMMAND "${flags}")
  list(FILTER flags EXCLUDE REGEX "^(-O.*|-g.*|-ffile-prefix-map=.*)$")
  list(JOIN flags " " flags)
  set(${out} "${flags}" PARENT_SCOPE)
endfunction()

find_program(BRIMDISC_DPKG_BUILDFLAGS dpkg-buildflags)
# Debian's flags are for Debian's own binaries: a Windows build has a C library without them.
if(BRIMDISC_DISTRO_FLAGS AND BRIMDISC_DPKG_BUILDFLAGS AND NOT WIN32
   AND NOT (BRIMDISC_SANITIZE OR BRIMDISC_THREAD_SANITIZE OR BRIMDISC_FUZZ))
  brimdisc_buildflag(CPPFLAGS cppflags)
  brimdisc_buildflag(CXXFLAGS cxxflags)
  brimdisc_buildflag(CFLAGS cflags)
  brimdisc_buildflag(LDFLAGS ldflags)
  set(BRIMDISC_HARDENED ON)
  foreach(type RELEASE RELWITHDEBINFO MINSIZEREL)
    string(APPEND CMAKE_CXX_FLAGS_${type} " ${cppflags} ${cxxflags}")
    string(APPEND CMAKE_C_FLAGS_${type} " ${cppflags} ${cflags}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS_${type} " ${ldflags}")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_${type} " ${ldflags}")
  endforeach()
endif()

# The build directory last: it may lie inside the source tree, and the last matching map wins.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${PROJECT_BINARY_DIR}/=build/)

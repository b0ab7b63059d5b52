# SPDX-License-Identifier: GPL-3.0-or-later
# Cross builds for 64-bit Windows with Debian's mingw-w64 toolchain, POSIX threads flavour:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH=<libraries> ...
# scripts/windows_deps.sh builds the libraries; scripts/windows.sh does both steps.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(brimdisc_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${brimdisc_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${brimdisc_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${brimdisc_mingw}-windres)
# The toolchain's own libraries and those built for it (CMAKE_PREFIX_PATH): nothing of the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${brimdisc_mingw} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# zlib is linked in, as the other small libraries are: only SDL2 and FFmpeg come as DLLs.
set(ZLIB_USE_STATIC_LIBS ON)

# pkg-config reads only the Windows libraries' files, and gives what static archives need too.
set(brimdisc_pc_dirs /usr/${brimdisc_mingw}/lib/pkgconfig)
foreach(prefix ${CMAKE_PREFIX_PATH})
  list(PREPEND brimdisc_pc_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN brimdisc_pc_dirs ":" brimdisc_pc_path)
set(ENV{PKG_CONFIG_LIBDIR} "${brimdisc_pc_path}")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --static)

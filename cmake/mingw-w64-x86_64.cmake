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
set(CMAKE_FIND_ROOT_PATH /usr/${brimdisc_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

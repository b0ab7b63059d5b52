# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's own settings (cmake/mingw-w64-x86_64.cmake is its toolchain).
# ctest runs the Windows test programs under Wine (scripts/wine_run.sh), with the DLLs they load
# on their path: SDL2's and FFmpeg's from the libraries' prefix, the compiler's run time.
set(brimdisc_dll_dirs)
foreach(prefix ${CMAKE_PREFIX_PATH})
  list(APPEND brimdisc_dll_dirs ${prefix}/bin)
endforeach()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE runtime OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(runtime_dir "${runtime}" DIRECTORY)
list(APPEND brimdisc_dll_dirs ${runtime_dir} /usr/x86_64-w64-mingw32/lib)
list(JOIN brimdisc_dll_dirs ":" brimdisc_dll_path)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine_run.sh --dlls=${brimdisc_dll_path})

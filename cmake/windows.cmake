# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's own settings (cmake/mingw-w64-x86_64.cmake is its toolchain).
# A library named by pkg-config is taken as its archive where there is one: only SDL2 and FFmpeg
# are DLLs, and zlib's import library beside its archive would make its names defined twice.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)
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

# Every program carries the manifest (UTF-8 as its code page, so the command line and the C
# library's file names are UTF-8 as everywhere else; the screen's own pixels) and the icon of the
# desktop entries, made from their PNGs. The resource object is made once, at configure time, and
# linked into every executable.
find_program(BRIMDISC_CONVERT convert REQUIRED)
set(brimdisc_icon ${PROJECT_BINARY_DIR}/brimdisc.ico)
set(brimdisc_icon_pngs)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND brimdisc_icon_pngs ${PROJECT_SOURCE_DIR}/desktop/icons/${size}.png)
endforeach()
execute_process(COMMAND ${BRIMDISC_CONVERT} ${brimdisc_icon_pngs} ${brimdisc_icon} COMMAND_ERROR_IS_FATAL ANY)
set(manifest ${PROJECT_SOURCE_DIR}/desktop/windows/brimdisc.manifest)
set(icon ${brimdisc_icon})
configure_file(${PROJECT_SOURCE_DIR}/desktop/windows/brimdisc.rc.in ${PROJECT_BINARY_DIR}/brimdisc.rc @ONLY)
set(brimdisc_resources ${PROJECT_BINARY_DIR}/brimdisc_resources.o)
execute_process(COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${PROJECT_BINARY_DIR}/brimdisc.rc -o ${brimdisc_resources}
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest} ${brimdisc_icon_pngs}
  ${PROJECT_SOURCE_DIR}/desktop/windows/brimdisc.rc.in)
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${brimdisc_resources}")

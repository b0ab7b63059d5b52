// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_terminal.h"

#define WIN32_LEAN_AND_MEAN
#define NOMINMAX 1
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <io.h>

// A console answers the console-mode query; a file or a pipe does not.
bool tb_error_output_is_terminal()
{
    DWORD mode = 0;
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    return error != nullptr && error != INVALID_HANDLE_VALUE && GetConsoleMode(error, &mode) != 0;
}

void tb_standard_streams_as_bytes()
{
    for (std::FILE* stream : {stdout, stderr}) {
        std::fflush(stream);
        _setmode(_fileno(stream), _O_BINARY);
    }
}

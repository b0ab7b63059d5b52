// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fifo.h"

#include <sys/stat.h>

// Makes a FIFO that only its owner may open; fails if the path already exists.
bool make_fifo(const std::string& path)
{
    return mkfifo(path.c_str(), 0600) == 0;
}

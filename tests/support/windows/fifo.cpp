// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fifo.h"

// Creates nothing and returns false for every path.
bool make_fifo(const std::string&)
{
    return false;
}

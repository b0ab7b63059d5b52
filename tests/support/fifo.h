// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A FIFO in a folder, where a test needs a file that blocks whoever opens it to wait for a writer.
#include <string>

// False where it could not be made; always on Windows, whose named pipes live in a namespace of
// their own and never in a folder.
bool make_fifo(const std::string& path);

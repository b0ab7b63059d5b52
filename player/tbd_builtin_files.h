// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The files the program carries in its own data (the built-in font), registered with the
// interface's memory source under their names so they load like any other file.
#include <vector>

struct tbd_builtin_file {
    const char* name;
    const unsigned char* data;
    unsigned size;
};

const std::vector<tbd_builtin_file>& tbd_builtin_files();

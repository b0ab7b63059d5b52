// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The player's options for how this run shows its picture: --windowed, --fullscreen,
// --scale aspect|integer|stretch, --filter linear|nearest|sharp and --display N (a value also as
// --scale=VALUE); --windowed and --fullscreen together are refused. A "--" ends them.
#include "platform/display/tb_view_mode.h"

#include <vector>

// Takes the view options out of args (the program's name first), leaving every other word in its
// order for the common command line. False when a value is missing or not one of the names,
// after one line naming it and the usage hint on standard error, with the exit code set.
bool tbd_take_view_options(std::vector<char*>& args, tb_view_request& out, int& exit_code);

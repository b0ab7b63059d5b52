// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A point in logical screen coordinates, as the node tree and the graphics server both use it.

struct tb_point {
    float x = 0;
    float y = 0;
};

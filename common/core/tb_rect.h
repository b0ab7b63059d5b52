// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A rectangle of pixels, left and top inside, right and bottom outside.
#include <cstdint>

struct tb_rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const tb_rect&) const = default;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers that come from outside data (config.ini values, file headers) are brought into range
// before any arithmetic: a conversion or sum that does not fit gives the nearest value that does.
#include <cstdint>
#include <limits>

// A float or double as an int the way a cast truncates it, but saturating: values beyond the
// range give INT_MIN or INT_MAX and NaN gives 0.
template <typename T> constexpr int tb_saturate_int(T v)
{
    if (v != v)
        return 0;
    if (v <= T(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (v >= T(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v);
}

constexpr int tb_saturate_int64(int64_t v)
{
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return int(v);
}

constexpr int tb_saturate_add(int a, int b)
{
    return tb_saturate_int64(int64_t(a) + b);
}
constexpr int tb_saturate_sub(int a, int b)
{
    return tb_saturate_int64(int64_t(a) - b);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names compared without regard to letter case fold only the letters A to Z, as the zip reader's
// own case-insensitive search does; every other byte, "/" and "\" among them, stays as it is.
#include <string>
#include <string_view>

inline char tb_fold_char(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string tb_fold_name(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = tb_fold_char(c);
    return folded;
}

inline bool tb_same_folded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tb_fold_char(a[i]) != tb_fold_char(b[i]))
            return false;
    return true;
}

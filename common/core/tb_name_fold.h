#pragma once
// Names compared without regard to letter case fold only the letters A to Z, as the zip reader's
// own case-insensitive search does; every other byte, "/" and "\" among them, stays as it is.
#include <string>

inline std::string tb_fold_name(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return folded;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/tbd_config.h"

#include <cstdio>

// Splits the text into lines and keeps each key with its value as plain text; the getters convert
// it to numbers on each call. The entries are filled only here, so the pointers find returns stay
// valid as long as the object is unchanged.
tbd_config::tbd_config(const std::string& text)
{
    size_t p = 0;
    while (p < text.size()) {
        size_t end = text.find_first_of("\r\n", p);
        if (end == std::string::npos) {
            parse_line(text.substr(p));
            break;
        }
        parse_line(text.substr(p, end - p));
        p = text.find_first_not_of("\r\n", end);
        if (p == std::string::npos)
            break;
    }
}

void tbd_config::parse_line(const std::string& line)
{
    if (line.empty() || line[0] == ';')
        return;
    // The key ends at the first blank, tab or equals sign. For "pos = 10 20", k is 3, e is 4 and v
    // is 6, giving the key "pos" and the value "10 20".
    size_t k = line.find_first_of(" \t=");
    if (k == std::string::npos)
        return;
    size_t e = line.find('=', k);
    if (e == std::string::npos)
        return;
    size_t v = line.find_first_not_of(" \t", e + 1);
    // emplace leaves an existing key alone. A line such as "title=" stores an empty value, so the
    // key still counts as present.
    entries_.emplace(line.substr(0, k), v == std::string::npos ? std::string() : line.substr(v));
}

const std::string* tbd_config::find(const std::string& key) const
{
    auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

bool tbd_config::get_string(const std::string& key, std::string& out) const
{
    const std::string* value = find(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool tbd_config::get_int(const std::string& key, long& out) const
{
    const std::string* value = find(key);
    // Reads a leading number and ignores what follows: "12 px" gives 12, while "px" fails and
    // leaves out untouched.
    return value && std::sscanf(value->c_str(), "%ld", &out) == 1;
}

bool tbd_config::get_pos(const std::string& key, float out[2]) const
{
    const std::string* value = find(key);
    return value && std::sscanf(value->c_str(), "%f %f", &out[0], &out[1]) == 2;
}

bool tbd_config::get_box(const std::string& key, float out[4]) const
{
    const std::string* value = find(key);
    return value && std::sscanf(value->c_str(), "%f %f %f %f", &out[0], &out[1], &out[2], &out[3]) == 4;
}

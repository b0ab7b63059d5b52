// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_system.h"

#include <cstdlib>
#include <sstream>

namespace {

bool parse_number(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > 0xffffffffull)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

} // namespace

bool tb_parse_os_version(const std::string& text, tb_os_version& info)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; in >> part;)
        parts.push_back(part);
    if (parts.size() != 2)
        return false;
    tb_os_version read;
    if (parts[0] == "nt")
        read.nt_platform = true;
    else if (parts[0] == "win32" || parts[0] == "win32s")
        read.nt_platform = false;
    else
        return false;
    std::string numbers = parts[1];
    size_t first = numbers.find('.');
    size_t second = first == std::string::npos ? std::string::npos : numbers.find('.', first + 1);
    if (second == std::string::npos || !parse_number(numbers.substr(0, first), read.major) ||
        !parse_number(numbers.substr(first + 1, second - first - 1), read.minor) ||
        !parse_number(numbers.substr(second + 1), read.build))
        return false;
    info = read;
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/display/tb_local_time.h"

// localtime_r fills a local struct, so calls share no static buffer.
std::tm tb_local_time(std::time_t moment)
{
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Here the system is not the one installed on, restarts only as configured, and loads the run
// time's shared objects by their names.
#include "platform/system/tb_system.h"

#include "platform/system/tb_system_os.h"

#include <dlfcn.h>
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>

namespace {

#define TB_TEXT_OF(x) #x
#define TB_SONAME(name, major) "lib" name ".so." TB_TEXT_OF(major)

} // namespace

namespace tb_system_os {

bool own_version(tb_os_version& info)
{
    info = tb_os_version{};
    return true;
}

bool allow_restart(bool)
{
    return true;
}

tb_restart_result restart_without_command()
{
    return tb_restart_result::not_configured;
}

bool load_library(const std::string& name, std::string& reason)
{
    if (dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL))
        return true;
    const char* error = dlerror();
    reason = error ? error : "unknown reason";
    return false;
}

} // namespace tb_system_os

std::vector<std::string> tb_multimedia_runtime_libraries()
{
    return {
        "libSDL2-2.0.so.0",
        TB_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
        TB_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
        TB_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
        TB_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
        TB_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    };
}

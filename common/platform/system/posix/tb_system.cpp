// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_system.h"

#include "platform/system/tb_process.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <libavcodec/version.h>
#include <libavformat/version.h>
#include <libavutil/version.h>
#include <libswresample/version.h>
#include <libswscale/version.h>
#include <sstream>

namespace {

#define TB_TEXT_OF(x) #x
#define TB_SONAME(name, major) "lib" name ".so." TB_TEXT_OF(major)

// Blank-separated words, without empty ones.
std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

} // namespace

bool tb_get_os_version(tb_os_version& info)
{
    const char* given = std::getenv("BRIMDISC_WINDOWS_VERSION");
    if (!given) {
        info = tb_os_version{};
        return true;
    }
    if (tb_parse_os_version(given, info))
        return true;
    std::fprintf(stderr,
                 "BRIMDISC_WINDOWS_VERSION=\"%s\" is not \"platform major.minor.build\" (for example "
                 "\"win32 4.10.2222\" or \"nt 4.0.1381\"); the version is unknown\n",
                 given);
    return false;
}

tb_restart_result tb_request_restart()
{
    const char* configured = std::getenv("BRIMDISC_REBOOT_COMMAND");
    std::vector<std::string> command = words(configured ? configured : "");
    if (command.empty())
        return tb_restart_result::not_configured;
    std::string program = tb_find_program_in_path(command[0]);
    int exit_code = -1;
    if (program.empty() || !tb_run_process(program, command, exit_code)) {
        std::fprintf(stderr, "BRIMDISC_REBOOT_COMMAND: cannot run \"%s\"\n", command[0].c_str());
        return tb_restart_result::failed;
    }
    return exit_code == 0 ? tb_restart_result::requested : tb_restart_result::failed;
}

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

int tb_setup_multimedia_runtime()
{
    int result = 0;
    for (const std::string& name : tb_multimedia_runtime_libraries()) {
        void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = dlerror();
            std::fprintf(stderr, "%s cannot be loaded: %s\n", name.c_str(), reason ? reason : "unknown reason");
            result = -1;
        }
        // Loaded libraries stay until the process ends: unloading them would only throw away
        // what their start-up code set up, and the step ends right after the check.
    }
    return result;
}

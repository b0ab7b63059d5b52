// SPDX-License-Identifier: GPL-3.0-or-later
// What every system shares of its version, a restart and the multimedia run time; the system
// calls are in tb_system_os.h.
#include "platform/system/tb_system.h"

#include "platform/system/tb_process.h"
#include "platform/system/tb_system_os.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool parse_number(const std::string& text, uint32_t& out)
{
    // Only digits are let through, because strtoull would also accept blanks and a sign. Ten
    // digits are enough for 4294967295 and cannot overflow the 64-bit result, so the range check
    // below is reliable.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value > 0xffffffffull)
        return false;
    out = static_cast<uint32_t>(value);
    return true;
}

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

// BRIMDISC_REBOOT_COMMAND, split on blanks and run in place of the system's own restart, so that
// tests and trials never restart the machine; false when it is not set.
bool configured_command(tb_restart_result& result)
{
    const char* configured = std::getenv("BRIMDISC_REBOOT_COMMAND");
    std::vector<std::string> command = words(configured ? configured : "");
    if (command.empty())
        return false;
    const std::string program = tb_find_program_in_path(command[0]);
    int exit_code = -1;
    if (program.empty() || !tb_run_process(program, command, exit_code)) {
        std::fprintf(stderr, "BRIMDISC_REBOOT_COMMAND: cannot run \"%s\"\n", command[0].c_str());
        result = tb_restart_result::failed;
    } else {
        result = exit_code == 0 ? tb_restart_result::requested : tb_restart_result::failed;
    }
    return true;
}

} // namespace

bool tb_get_os_version(tb_os_version& info)
{
    const char* given = std::getenv("BRIMDISC_WINDOWS_VERSION");
    if (!given)
        return tb_system_os::own_version(info);
    if (tb_parse_os_version(given, info))
        return true;
    std::fprintf(stderr,
                 "BRIMDISC_WINDOWS_VERSION=\"%s\" is not \"platform major.minor.build\" (for example "
                 "\"win32 4.10.2222\" or \"nt 4.0.1381\"); the version is unknown\n",
                 given);
    return false;
}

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

// Without the allowance no restart is asked for.
tb_restart_result tb_request_restart()
{
    if (!tb_system_os::allow_restart(true))
        return tb_restart_result::failed;
    tb_restart_result result = tb_restart_result::failed;
    if (!configured_command(result))
        result = tb_system_os::restart_without_command();
    tb_system_os::allow_restart(false);
    return result;
}

int tb_setup_multimedia_runtime()
{
    int result = 0;
    for (const std::string& name : tb_multimedia_runtime_libraries()) {
        // Loaded libraries stay until the process ends: unloading them would only throw away
        // what their start-up code set up, and the step ends right after the check.
        std::string reason;
        if (!tb_system_os::load_library(name, reason)) {
            std::fprintf(stderr, "%s cannot be loaded: %s\n", name.c_str(), reason.c_str());
            result = -1;
        }
    }
    return result;
}

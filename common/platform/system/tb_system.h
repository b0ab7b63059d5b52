// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the start program and the run-time installer step ask of the operating system: its
// version, a restart after an installation, and the multimedia run time the player needs.
// Nothing here changes the machine on its own: the version comes from a provider and a restart
// only runs a command the user configured. On Windows the version is the system's own and a
// restart is asked of the system, as the installers need.
#include <cstdint>
#include <string>
#include <vector>

// The version information the installers are chosen by.
struct tb_os_version {
    bool nt_platform = true;
    uint32_t major = 5;
    uint32_t minor = 0;
    uint32_t build = 0;
};

// The version provider. BRIMDISC_WINDOWS_VERSION = "platform major.minor.build" (platform "nt",
// "win32" or "win32s"; for example "win32 4.10.2222" or "nt 4.0.1381") stands for the system
// being installed on; without it the answer is NT 5.0, a system that needs nothing installed
// (on Windows: the system's own version).
// False, with a note on standard error, when the variable cannot be read.
bool tb_get_os_version(tb_os_version& info);
// The same reading of one value, for the provider and its tests.
bool tb_parse_os_version(const std::string& text, tb_os_version& info);

enum class tb_restart_result {
    requested,      // the configured command ran and succeeded
    not_configured, // BRIMDISC_REBOOT_COMMAND is not set: the user has to restart
    failed,         // the command could not be started or reported failure
};

// Asks for a restart by running BRIMDISC_REBOOT_COMMAND, split on blanks into the program and
// its arguments (never through a shell), and waits for it. On Windows the process first enables
// its shutdown privilege (failed when it cannot), then runs the command when one is set, else
// asks the system to reboot (not forced), and disables the privilege again.
tb_restart_result tb_request_restart();

// The shared libraries of the multimedia run time that the player is built against.
std::vector<std::string> tb_multimedia_runtime_libraries();
// Sets up the multimedia run time. Here the run time comes with the system's packages (on Windows
// its DLLs come with the programs), so the
// step checks that every library of it can be loaded: 0 when they all can, a negative value
// when one cannot (its name and the loader's reason go to standard error).
int tb_setup_multimedia_runtime();

// SPDX-License-Identifier: GPL-3.0-or-later
#include "cdstart/cdstart.h"

#include "platform/dialogs/tb_dialog.h"
#include "platform/files/tb_disc_locator.h"
#include "platform/files/tb_disc_setup.h"
#include "platform/files/tb_path_text.h"
#include "platform/system/tb_process.h"
#include "platform/system/tb_registry.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The title of every message, so that the user sees whose it is.
const char* const message_title = "Brimdisc";
const char* const message_installing = "The system will now install DirectX and MediaPlayer.\n"
                                       "This may take a few minutes.";
const char* const message_complete = "The installation is now complete.\nStart the Brimdisc CD by\n"
                                     "selecting 'Brimdisc' in the\nstartmenu.";
const char* const message_complete_reboot = "The installation is now complete.\nStart the Brimdisc CD by\n"
                                            "selecting 'Brimdisc' in the\nstartmenu.\n\nNow the system will reboot!";
// Shown where no restart command is configured, or it failed.
const char* const message_restart_by_hand = "Please restart the computer now to finish the installation.";

const std::vector<std::string> media_player_arguments = {"setup.exe", "/Q:A", "/R:N"};

// A program that cannot be started counts as one that did not ask for a restart.
bool asks_for_restart(const std::string& program, const std::vector<std::string>& args)
{
    int exit_code = 0;
    return tb_run_process(program, args, exit_code) && exit_code == 1;
}

const char* media_player_installer(uint32_t code)
{
    if (code == windows_95 || code == windows_nt4)
        return "mediaplayer\\mediaplayer64-95-nt4\\mpfull-english.exe";
    if (code == windows_98)
        return "mediaplayer\\mediaplayer64-98\\mpfull-english.exe";
    return nullptr;
}

const char* directx_installer(uint32_t code)
{
    if (code == windows_95 || code == windows_98)
        return "directx\\directx7\\dxprep.exe";
    if (code == windows_me)
        return "directx\\directx8\\dxprep.exe";
    return nullptr;
}

void restart()
{
    if (tb_request_restart() != tb_restart_result::requested)
        tb_show_dialog_message(message_title, message_restart_by_hand, tb_message_icon::information);
}

// The launcher of the installation directory (the current one by now), else the one installed
// with this program, beside it or on PATH. Where there is none, standard error says so: with a
// product installed nothing else would show that nothing started.
void start_launcher(const std::string& start_directory)
{
    if (tb_start_process("launcher.exe", {"launcher.exe"}))
        return;
    const std::string companion = tb_find_companion_program("launcher.exe");
    if (!companion.empty() && tb_start_process(companion, {"launcher.exe"}))
        return;
    std::fprintf(stderr, "cdstart: no launcher could be started, neither in %s nor beside cdstart nor on PATH\n",
                 start_directory.c_str());
}

// The directory of the launcher installed with this program, that runs on this system; empty
// when there is none.
std::string launcher_directory()
{
    const std::string launcher = tb_find_companion_program("launcher.exe");
    if (launcher.empty() || !tb_runs_here(launcher))
        return {};
    return tb_path_text(tb_path_from_text(launcher).parent_path()) + "/";
}

// What the disc's own set-up program does, for a system that cannot run it: the data prefixes
// of the disc in the current directory and the launcher's directory as the installation, in the
// option store and nowhere else. A disc that is not ours, or no launcher, gets a message and
// leaves the store as it was. False when nothing was set up.
bool set_up_here()
{
    std::error_code ec;
    const std::string root = tb_path_text(std::filesystem::current_path(ec));
    for (const char* set : {"lang_none", "lang_english", "movies"})
        if (ec || !tb_disc_locator::holds_directory(root, set)) {
            tb_show_dialog_message(message_title,
                                   "This is not the Brimdisc disc: " + root + " holds no " + set +
                                       " directory.\nNothing was set up.",
                                   tb_message_icon::error);
            return false;
        }
    const std::string start_directory = launcher_directory();
    if (start_directory.empty()) {
        tb_show_dialog_message(message_title,
                               "No launcher is installed beside cdstart or on PATH.\nNothing was set up.",
                               tb_message_icon::error);
        return false;
    }
    const std::string prefix = tb_directory_prefix(root);
    const std::pair<const char*, std::string> values[] = {
        {"data_lang_none", prefix + "lang_none" + tb_prefix_separator},
        {"data_lang_specific", prefix + "lang_english" + tb_prefix_separator},
        {"data_movie", prefix + "movies" + tb_prefix_separator},
        {"startdir", start_directory}};
    for (const auto& [name, value] : values)
        if (value.size() >= 260) {
            tb_show_dialog_message(message_title,
                                   "The disc's path is too long for the option store.\nNothing was set up.",
                                   tb_message_icon::error);
            return false;
        }
    for (const auto& [name, value] : values)
        if (!write_registry_value(brimdisc_registry_key, name, value)) {
            tb_show_dialog_message(message_title, "The option store " + registry_store_path() + " cannot be written.",
                                   tb_message_icon::error);
            return false;
        }
    return true;
}

// The disc's setup program, or our own set-up where this system cannot run it: it is missing,
// it is not a program of this system (on Linux a Windows program is never tried, as a Windows
// emulator may be registered to run one; on Windows it runs), or the system refuses to start it.
// The setup program's own answer is ignored; false when our own set-up failed.
bool run_setup()
{
    const std::string setup = tb_find_program("setup\\setup.exe");
    int ignored = 0;
    if (!setup.empty() && tb_runs_here(setup) && tb_run_process(setup, {"setup.exe"}, ignored))
        return true;
    return set_up_here();
}

} // namespace

uint32_t windows_version_code(bool query_succeeded, const tb_os_version& version)
{
    if (!query_succeeded)
        return windows_unknown;
    if (!version.nt_platform) {
        if (version.minor < 10)
            return windows_95;
        return (version.build & 0xffff) < 3000 ? windows_98 : windows_me;
    }
    if (version.major < 4)
        return windows_nt3;
    return version.major == 4 ? windows_nt4 : windows_2000;
}

int run_cdstart()
{
    tb_os_version version;
    bool known = tb_get_os_version(version);
    uint32_t code = windows_version_code(known, version);

    std::string start_directory;
    if (read_registry_value(brimdisc_registry_key, "startdir", start_directory, 260)) {
        // Installed: the launcher runs from the installation, or from here when that is gone.
        tb_set_current_directory(start_directory);
        start_launcher(start_directory);
        return 0;
    }

    // A failed set-up has said so; nothing else is installed, and no word of completion follows.
    if (!run_setup())
        return 1;
    if (code == windows_95 || code == windows_98 || code == windows_me || code == windows_nt4)
        tb_show_dialog_message(message_title, message_installing, tb_message_icon::information);

    bool reboot = false;
    if (const char* installer = media_player_installer(code))
        reboot = asks_for_restart(installer, media_player_arguments);
    if (const char* installer = directx_installer(code))
        reboot = asks_for_restart(installer, {"setup.exe"}) || reboot;

    if (reboot) {
        tb_show_dialog_message(message_title, message_complete_reboot, tb_message_icon::information);
        restart();
    } else {
        tb_show_dialog_message(message_title, message_complete, tb_message_icon::information);
    }
    return 0;
}

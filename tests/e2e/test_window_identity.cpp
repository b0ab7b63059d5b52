// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as a dock sees them: the launcher, the player and a message of the disc's start
// program each carry the class their desktop entry names in StartupWMClass, and an icon.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_paths.h"
#include "tests/support/x_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>
#include <thread>

namespace {

std::string startup_wm_class(const std::string& entry)
{
    std::ifstream in(test_paths::source_dir() + "/desktop/" + entry);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("StartupWMClass=", 0) == 0)
            return line.substr(15);
    return {};
}

struct window_facts {
    std::string instance, klass; // the two words of WM_CLASS
    bool icon = false;
};

// What xprop says of a window: 'WM_CLASS(STRING) = "name", "Class"' and an _NET_WM_ICON.
window_facts facts_of(const std::string& props)
{
    window_facts facts;
    const size_t line = props.find("WM_CLASS(STRING) = \"");
    if (line != std::string::npos) {
        std::istringstream words(props.substr(line + 20));
        std::getline(words, facts.instance, '"');
        std::string between;
        std::getline(words, between, '"');
        std::getline(words, facts.klass, '"');
    }
    facts.icon = props.find("_NET_WM_ICON(CARDINAL) = \tIcon (") != std::string::npos;
    return facts;
}

TEST(window_identity, launcher_player_and_start_message_carry_their_entries_class_and_an_icon)
{
    x_session x(1024, 768);
    ASSERT_TRUE(x.is_valid());
    temp_dir dir;
    for (const char* place : {"home", "cd/lang_none", "cd/lang_english", "cd/movies"})
        std::filesystem::create_directories(dir.file(place));
    child_options options = x.env();
    options.set_env.insert(options.set_env.end(),
                           {"HOME=" + dir.file("home"), "XDG_RUNTIME_DIR=" + dir.path(),
                            "BRIMDISC_REGISTRY=" + dir.file("none.reg"), "BRIMDISC_WINDOWS_VERSION=nt 5.0.2195",
                            "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                            "PATH=" + test_paths::binary_dir() + "/launcher:/usr/bin:/bin"});
    options.unset_env = {"WAYLAND_DISPLAY", "XAUTHORITY"};
    options.working_dir = dir.file("cd");
    options.output_file = dir.file("output");
    const std::string bin = test_paths::binary_dir();
    // All three at once: the start program's message that all is set up (a disc of ours
    // without its setup program), the launcher's dialog and the player's window.
    child_process cdstart(bin + "/cdstart/cdstart", {"cdstart"}, options);
    child_process launcher(bin + "/launcher/launcher", {"launcher"}, options);
    child_process player(bin + "/brimdisc/brimdisc", {"brimdisc", "--windowed"}, options);
    ASSERT_TRUE(cdstart.started() && launcher.started() && player.started());

    const std::string launcher_class = startup_wm_class("io.github.brimdisc.Brimdisc.desktop");
    const std::string player_class = startup_wm_class("io.github.brimdisc.Brimdisc.Player.desktop");
    ASSERT_FALSE(launcher_class.empty());
    ASSERT_FALSE(player_class.empty());
    // The windows by title and class, once all three are there: the player's and the message's
    // titles are both the product's name.
    const std::set<std::pair<std::string, std::string>> expected = {
        {"Brimdisc launcher", launcher_class}, {"Brimdisc", launcher_class}, {"Brimdisc", player_class}};
    std::map<std::pair<std::string, std::string>, window_facts> seen;
    std::set<std::string> shown; // every window by title and instance, for the failure's message
    for (int tries = 0; tries < 100 && seen.size() < expected.size(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::istringstream ids(x.xdotool({"search", "--onlyvisible", "--name", "."}));
        for (std::string id; std::getline(ids, id);) {
            std::string props, name;
            run_and_capture({"xprop", "-id", id}, x.env(), props);
            run_and_capture({"xprop", "-id", id, "-notype", "-f", "WM_NAME", "8s", "$0", "WM_NAME"}, x.env(), name);
            const window_facts facts = facts_of(props);
            // 'WM_NAME"Brimdisc"' in the format asked for: the title between the quotes.
            const size_t open = name.find('"'), close = name.rfind('"');
            if (open == std::string::npos || close <= open)
                continue;
            std::string title = name.substr(open + 1, close - open - 1);
            // The launcher opens with its set-up dialog when it reads the store before the start
            // program has set the disc up in it: a window of the launcher all the same.
            if (title == "Brimdisc set-up")
                title = "Brimdisc launcher";
            const std::pair<std::string, std::string> titled{title, facts.instance};
            shown.insert(titled.first + " (" + titled.second + (facts.icon ? ", icon)" : ")"));
            if (expected.count(titled) && facts.icon)
                seen[titled] = facts;
        }
    }
    for (const auto& key : expected) {
        ASSERT_TRUE(seen.count(key)) << "no window \"" << key.first << "\" of class " << key.second
                                     << " with an icon; output: " << dir.read("output")
                                     << "; windows: " << testing::PrintToString(shown);
        // Docks match StartupWMClass against the instance name, then the class; the toolkit of
        // the small programs capitalises the class's first letter.
        EXPECT_EQ(strcasecmp(seen[key].klass.c_str(), key.second.c_str()), 0) << key.first << ": " << seen[key].klass;
    }
}

} // namespace

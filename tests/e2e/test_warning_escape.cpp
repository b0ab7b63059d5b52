// SPDX-License-Identifier: GPL-3.0-or-later
// Escape pressed the moment the missing-file warning appears ends the player at once, every
// time: many short runs side by side, each on its own X server, each with its disc away, so the
// warning is the first thing the window shows.
#include "platform/system/tb_registry.h"
#include "tests/e2e/player_walk.h"
#include "tests/support/test_paths.h"

#include <future>

namespace {

// When the Escape goes: as soon as the window is there (the warning comes with it, but may not
// be drawn yet), or once a screenshot shows the warning.
enum class press_at { window, warning };

struct escape_run {
    bool pressed = false;
    std::optional<int> first_code;  // the exit code after the first Escape, if it ended
    std::optional<int> second_code; // after a second one, when the first did nothing
    std::string log;
};

class warning_escape : public player_walk {
protected:
    // One run's own option store, naming a disc that is not there.
    static void prepare(const temp_dir& dir)
    {
        scoped_env store("BRIMDISC_REGISTRY", dir.file("brimdisc.reg"));
        const std::string disc = dir.file("disc");
        const std::pair<const char*, std::string> values[] = {{"data_lang_none", disc + "/lang_none/"},
                                                              {"data_lang_specific", disc + "/lang_english/"},
                                                              {"data_movie", disc + "/movies/"},
                                                              {"option_resolution", "640"},
                                                              {"option_colordepth", "24"}};
        for (const auto& [name, value] : values)
            ASSERT_TRUE(write_registry_value(brimdisc_registry_key, name, value));
    }

    static escape_run run_once(const temp_dir& dir, press_at when)
    {
        escape_run run;
        x_session x(640, 480);
        if (!x.is_valid())
            return run;
        child_options options = x.env();
        options.set_env.insert(options.set_env.end(),
                               {"BRIMDISC_REGISTRY=" + dir.file("brimdisc.reg"), "XDG_RUNTIME_DIR=" + dir.path(),
                                "SDL_AUDIODRIVER=dummy", "BRIMDISC_MOUNT_TABLE=" + dir.file("mountinfo"),
                                "BRIMDISC_MOUNT_FOLDERS=" + dir.file("media"),
                                "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
        options.unset_env.push_back("SDL_VIDEODRIVER");
        options.working_dir = dir.path();
        options.output_file = dir.file("player.out");
        child_process player(test_paths::binary_dir() + "/brimdisc/brimdisc", {"brimdisc"}, options);
        const std::string window = player.started() ? x.find_window("Brimdisc") : std::string();
        if (window.empty())
            return run;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool shown = when == press_at::window;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            const x_frame frame = x.screenshot();
            shown = frame.valid() && shows_warning(frame);
        }
        if (!shown)
            return run;
        x.keys(window, {"Escape"});
        run.pressed = true;
        int code = 0;
        if (player.wait(8000, code)) {
            run.first_code = code;
        } else {
            x.keys(window, {"Escape"});
            if (player.wait(4000, code))
                run.second_code = code;
        }
        run.log = dir.read("log.txt");
        return run;
    }
};

TEST_F(warning_escape, the_first_escape_as_the_warning_appears_ends_the_run_every_time)
{
    constexpr int runs = 50;
    constexpr int side_by_side = 10;
    std::vector<std::unique_ptr<temp_dir>> dirs;
    for (int i = 0; i < runs; ++i) {
        dirs.push_back(std::make_unique<temp_dir>());
        prepare(*dirs.back());
    }
    int lost = 0;
    for (int first = 0; first < runs; first += side_by_side) {
        std::vector<std::future<escape_run>> batch;
        for (int i = first; i < std::min(runs, first + side_by_side); ++i)
            batch.push_back(std::async(std::launch::async, run_once, std::cref(*dirs[size_t(i)]),
                                       i % 2 ? press_at::warning : press_at::window));
        for (size_t i = 0; i < batch.size(); ++i) {
            const escape_run r = batch[i].get();
            const int run = first + int(i);
            ASSERT_TRUE(r.pressed) << "run " << run << ": no window, or no warning in it";
            // The engine's read that failed is what put the warning up.
            EXPECT_NE(r.log.find("LOG_WARNING: tbd_engine, file.Read, "), std::string::npos) << r.log;
            if (r.first_code) {
                EXPECT_EQ(*r.first_code, 0) << "run " << run;
                continue;
            }
            ++lost;
            ADD_FAILURE() << "run " << run << ": the first Escape did not end the player"
                          << (r.second_code ? ", a second one ended it with " + std::to_string(*r.second_code)
                                            : std::string(", nor did a second one"))
                          << "\n"
                          << r.log;
        }
    }
    EXPECT_EQ(lost, 0) << "of " << runs << " runs";
}

} // namespace
